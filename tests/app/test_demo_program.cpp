// veltro-demo as a process: it runs the application against its simulated controller, takes commands on standard
// input and ends with code 0 when its window closes.
#include <QObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int kTimeoutMs = 15000;

} // namespace

class TestDemoProgram : public QObject
{
    Q_OBJECT

private slots:
    void theDemoProgramEndsWithCodeZeroWhenItsWindowCloses()
    {
        QTemporaryDir dir;
        QProcess demo;
        demo.setProcessChannelMode(QProcess::MergedChannels);
        demo.start(QStringLiteral(VELTRO_DEMO_PROGRAM),
                   {QStringLiteral("--lock"), dir.filePath(QStringLiteral("lock")), QStringLiteral("--no-pilot")});
        QVERIFY(demo.waitForStarted(kTimeoutMs));
        QString output;
        const auto seen = [&](const char* text) {
            output += QString::fromLocal8Bit(demo.readAll());
            return output.contains(QLatin1String(text));
        };
        QTRY_VERIFY2_WITH_TIMEOUT(seen("connect success"), qPrintable(output.right(3000)), kTimeoutMs);
        demo.write("state\n");
        QTRY_VERIFY2_WITH_TIMEOUT(seen("plugged"), qPrintable(output.right(3000)), kTimeoutMs);
        demo.write("quit\n");
        QVERIFY(demo.waitForFinished(kTimeoutMs));
        output += QString::fromLocal8Bit(demo.readAll());
        QCOMPARE(demo.exitStatus(), QProcess::NormalExit);
        QVERIFY2(demo.exitCode() == 0, qPrintable(output.right(3000)));
        QVERIFY(output.contains(QStringLiteral("ok closing")));
        QVERIFY(output.contains(QStringLiteral("disconnect")));
    }
};

QTEST_GUILESS_MAIN(TestDemoProgram)
#include "test_demo_program.moc"
