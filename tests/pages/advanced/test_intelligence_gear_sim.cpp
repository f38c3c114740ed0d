// The landing gear page against the simulated controller on a pseudo-terminal: the requests on the wire are the
// frames the in-process tests expect, and the gear switch the simulator holds lights its label.
#include "pages/advanced/intelligence_gear.h"
#include "tests/kit/sim_session.h"

#include <QLabel>
#include <QRadioButton>
#include <QSlider>

using namespace testkit;

namespace {
const std::string kEnabled = "g_config.advanced_function.intelligence_gear_enabled_0";
const std::string kChannel = "g_real.input.channel[COMMAND_GEAR]_0";
} // namespace

class TestIntelligenceGearSim : public QObject
{
    Q_OBJECT

private slots:
    void gearOnTheController()
    {
        testkit::SimSession session;
        const QString error = session.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        session.command("set " + kEnabled + " 0");

        qIntelligenceGear page(nullptr, 0, 0, PageId::IntelligenceGear);
        page.show();
        page.enterPage();
        QCOMPARE(session.settle(), concat({{read({kEnabled})}, pushChannel0({kChannel}, true)}));
        QTRY_VERIFY_WITH_TIMEOUT(page.findChild<QRadioButton*>("RB_OFF")->isChecked(), testkit::SimSession::kWaitMs);

        // The switch held in each position, and between them.
        auto* up = page.findChild<QLabel*>("label_up");
        auto* down = page.findChild<QLabel*>("label_down");
        auto* slider = page.findChild<QSlider*>("slider_IG");
        const QString lit = session.resources().text(41);
        const QString plain = session.resources().text(40);
        const struct
        {
            int position;
            const QString& up;
            const QString& down;
        } steps[] = {{-9000, lit, plain}, {9000, plain, lit}, {0, plain, plain}, {-501, lit, plain}};
        for (const auto& step : steps) {
            session.command("set " + kChannel + " " + std::to_string(step.position));
            QTRY_COMPARE_WITH_TIMEOUT(slider->value(), step.position, testkit::SimSession::kWaitMs);
            // The slider moves at once, the labels with the next tick.
            QTRY_VERIFY_WITH_TIMEOUT(up->styleSheet() == step.up && down->styleSheet() == step.down,
                                     testkit::SimSession::kWaitMs);
        }

        page.findChild<QRadioButton*>("RB_ON")->click();
        QCOMPARE(session.settle(), (std::vector<Frame>{write({{kEnabled, 1}})}));
        QCOMPARE(session.value(kEnabled), 1.0);
        QTRY_VERIFY_WITH_TIMEOUT(page.findChild<QRadioButton*>("RB_ON")->isChecked(), testkit::SimSession::kWaitMs);

        page.leavePage();
        QCOMPARE(session.settle(), pushChannel0({kChannel}, false));
    }
};

QTEST_MAIN(TestIntelligenceGearSim)
#include "test_intelligence_gear_sim.moc"
