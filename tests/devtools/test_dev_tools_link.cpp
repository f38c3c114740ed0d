/*
 * Checks that a qConnector, once registerDevTools has run, reaches the process-wide DevModel
 * instance and the console. A value of the stored type is written, a value of another type is
 * refused with "set value error 2", "help" is accepted and "showall" is refused. The bridge is
 * cleared at the end.
 */
#include "devtools/core/dev_model.h"
#include "devtools/core/dev_tools_link.h"
#include "link/connector.h"
#include "tests/kit/stdout_capture.h"

#include <QTest>

// The connector reaches the process-wide model and console once start-up has registered the tools.
class TestDevToolsLink : public QObject
{
    Q_OBJECT

private slots:
    void connectorReachesTheRealTools()
    {
        opu::registerDevTools();
        // The second call shows that registering again does not stop the connector from reaching
        // the tools.
        opu::registerDevTools();
        qConnector connector;
        opu::DevModel* model = opu::DevModel::instance();
        // Seeded as int16u, so the later plain DevValue(2) does not match the stored type.
        model->setValue(L"motor", L"gain", DevValue::ofInt16u(1));

        testkit::StdoutCapture capture;
        const bool stored = connector.setModelValue(QStringLiteral("motor/gain"), DevValue::ofInt16u(300));
        // This refusal prints the only line the capture expects.
        const bool wrongType = connector.setModelValue(QStringLiteral("motor/gain"), DevValue(2));
        // The console's table stays empty: help answers, every command is refused.
        const bool help = connector.runConsoleCommand(L"help");
        const bool showAll = connector.runConsoleCommand(L"showall");
        const QString printed = capture.finish();

        QVERIFY(stored);
        QVERIFY(!wrongType);
        QCOMPARE(model->value(L"motor", L"gain").toText(), std::wstring(L"300"));
        QVERIFY(help);
        QVERIFY(!showAll);
        QCOMPARE(printed, QStringLiteral("set value error 2\n"));
        // Clears the process-wide bridge so it does not outlive this test.
        opu::setDevToolsBridge(nullptr);
    }
};

QTEST_GUILESS_MAIN(TestDevToolsLink)
#include "test_dev_tools_link.moc"
