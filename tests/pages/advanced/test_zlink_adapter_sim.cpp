// The receiver bus adapter page against the simulated controller on a pseudo-terminal: the page, a listener of the
// real serial link, queries module 15 and shows the versions the simulator's adapter answers with; the adapter
// switch reaches the controller.
#include "pages/advanced/zlink_adapter.h"
#include "tests/kit/sim_session.h"

#include <QGroupBox>
#include <QLabel>

using namespace testkit;

namespace {
const std::string kAdapter = "g_config.device.zlink_adapter_0";
} // namespace

class TestZLinkAdapterSim : public QObject
{
    Q_OBJECT

private slots:
    void adapterVersionsFromTheBus()
    {
        testkit::SimSession session;
        const QString error = session.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(session.command("module 15 fw=1.4.0.0 loader=2.1.0.0 hw=ZLA01 sub=3").rfind("ok", 0) == 0);
        session.command("set " + kAdapter + " 0");

        qZLinkAdapter page(nullptr, 0, 0, PageId::IntelligenceGear + 1);
        session.link().addListener(&page);
        page.show();
        page.enterPage();
        QTRY_COMPARE_WITH_TIMEOUT(page.findChild<QLabel*>("fw_version")->text(), QString("1.4"),
                                  testkit::SimSession::kWaitMs);
        QCOMPARE(page.findChild<QLabel*>("loader_version")->text(), QString("2.1"));
        QCOMPARE(page.findChild<QLabel*>("HW_ID")->text(), QString("ZLA01"));

        auto* box = page.findChild<QGroupBox*>("groupBox_ZLINK_Adapter");
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Space);
        QCOMPARE(session.settle(), (std::vector<Frame>{read({kAdapter}), write({{kAdapter, 1}})}));
        QCOMPARE(session.value(kAdapter), 1.0);
        QVERIFY(box->isChecked());

        page.leavePage();
        session.link().removeListener(&page);
    }
};

QTEST_MAIN(TestZLinkAdapterSim)
#include "test_zlink_adapter_sim.moc"
