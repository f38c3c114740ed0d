// The flight limits page against the simulated controller on a pseudo-terminal: the requests on the wire are the
// frames the in-process tests expect, the controller holds what was written, and the widgets follow its echo.
#include "pages/advanced/fly_limit.h"
#include "tests/kit/sim_session.h"
#include "widgets/zud_spin_box.h"

#include <QCheckBox>
#include <QRadioButton>

using namespace testkit;

namespace {
// The same five parameter names as the in-process test, since the frames on the wire must match
// its table.
const std::string kHeightOn = "g_config.advanced_function.height_limit_enabled_0";
const std::string kRadiusOn = "g_config.advanced_function.radius_limit_enabled_0";
const std::string kLanding = "g_config.flying_limit.auto_landing_enabled_0";
const std::string kHeight = "g_config.flying_limit.max_height_0";
const std::string kRadius = "g_config.flying_limit.max_radius_0";
} // namespace

class TestFlyLimitSim : public QObject
{
    Q_OBJECT

private slots:
    void limitsOnTheController()
    {
        testkit::SimSession session;
        // An empty string means the simulated controller came up; otherwise the text explains why
        // it did not.
        const QString error = session.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Puts the controller in a known state: both switches and the landing off, and the
        // maximums at 50 and 30.
        for (const std::string& name : {kHeightOn, kRadiusOn, kLanding})
            session.command("set " + name + " 0");
        session.command("set " + kHeight + " 50");
        session.command("set " + kRadius + " 30");

        qFlyLimit page(nullptr, 0, 0, PageId::FlyLimit);
        page.show();
        page.enterPage();
        // settle returns the frames the page sent on the wire once traffic has stopped.
        QCOMPARE(session.settle(), (std::vector<Frame>{read({kHeightOn, kRadiusOn, kLanding, kRadius, kHeight})}));
        auto* heightOff = page.findChild<QRadioButton*>("rB_FlyLimit_OFF");
        // The radio button changes only when the controller's echo arrives, so the check waits for
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(heightOff->isChecked(), testkit::SimSession::kWaitMs);
        auto* height = page.findChild<ZudSpinBox*>("heightValue");
        QVERIFY(!height->isEnabled());

        // Each step as the in-process table has it; the widgets follow the controller's echo.
        page.findChild<QRadioButton*>("rB_FlyLimit_ON")->click();
        // The ON click also writes the 50 the box got from the controller.
        QCOMPARE(session.settle(), (std::vector<Frame>{write({{kHeightOn, 1}}), write({{kHeight, 50}})}));
        QTRY_VERIFY_WITH_TIMEOUT(height->isEnabled(), testkit::SimSession::kWaitMs);
        // Focus makes sure the Enter key event reaches the box.
        height->setFocus();
        height->setValue(200);
        QTest::keyClick(height, Qt::Key_Enter);
        QCOMPARE(session.settle(), (std::vector<Frame>{write({{kHeightOn, 1}}), write({{kHeight, 200}})}));

        page.findChild<QRadioButton*>("rB_FlyLimitD_ON")->click();
        QCOMPARE(session.settle(),
                 (std::vector<Frame>{write({{kRadiusOn, 1}}), write({{kRadius, 30}}), write({{kLanding, 0}})}));
        auto* landing = page.findChild<QCheckBox*>("checkBox_AutoLanding");
        QTRY_VERIFY_WITH_TIMEOUT(landing->isEnabled(), testkit::SimSession::kWaitMs);
        landing->click();
        QCOMPARE(session.settle(),
                 (std::vector<Frame>{write({{kRadiusOn, 1}}), write({{kRadius, 30}}), write({{kLanding, 1}})}));

        // session.value reads back what the controller now holds, as a double.
        QCOMPARE(session.value(kHeightOn), 1.0);
        QCOMPARE(session.value(kHeight), 200.0);
        QCOMPARE(session.value(kRadiusOn), 1.0);
        QCOMPARE(session.value(kLanding), 1.0);
        // After the tick, the check box follows the controller's stored landing value of 1.
        page.tickPage();
        QTRY_VERIFY_WITH_TIMEOUT(landing->isChecked(), testkit::SimSession::kWaitMs);
        QCOMPARE(height->value(), 200);
        QVERIFY(page.findChild<QWidget*>("label_tip")->isHidden());
        page.leavePage();
        // Leaving the page sends nothing, because the page does not stream any values.
        QVERIFY(session.settle().empty());
    }
};

QTEST_MAIN(TestFlyLimitSim)
#include "test_fly_limit_sim.moc"
