// The voltage page against the simulated controller on a pseudo-terminal: the frames that reach the controller are
// the frames the in-process tests expect, the controller holds what the page wrote (and keeps a level the page did not
// change to the millivolt), its power module lets the protection switch on, and a calibration moves the reading to
// the voltage the user measured.
#include "dialogs/voltage_calibration_dialog.h"
#include "pages/advanced/voltage.h"
#include "params/param_access.h"
#include "tests/kit/prompt_recorder.h"
#include "tests/kit/voltage_gimbal_sim_rig.h"
#include "widgets/zud_spin_box.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace testkit;

namespace {

const std::string kProtection = "g_config.advanced_function.voltage_protection_enabled_0";
const std::string kLevel1 = "g_config.voltage.level_1_protect_0";
const std::string kLevel2 = "g_config.voltage.level_2_protect_0";
const std::string kAction1 = "g_config.voltage.level_1_protect_type_0";
const std::string kAction2 = "g_config.voltage.level_2_protect_type_0";
const std::string kBattery = "g_real.status.main_battery_voltage_0";
const std::string kTarget = voltageCalibrationDialog::kTargetParameter;
const std::string kState = voltageCalibrationDialog::kStateParameter;
constexpr int kWaitMs = VoltageGimbalSimRig::kWaitMs;

double volts(const QLineEdit* field)
{
    return QString(field->text()).remove(" V").toDouble();
}

} // namespace

class TestVoltageSim : public QObject
{
    Q_OBJECT

private slots:
    void aSessionOnThePage()
    {
        VoltageGimbalSimRig rig;
        QVERIFY(rig.connected());
        PromptRecorder prompts;
        // A level the box shows rounded to 10.6 V: writing the first level leaves it as it is.
        QVERIFY(rig.simulator().command("set " + kLevel2 + " 10649").rfind("ok", 0) == 0);
        qVoltage page(nullptr, 0, 0, PageId::Voltage);
        page.enterPage();
        std::vector<Frame> wire = rig.settle();
        QVERIFY2(wire == concat({{read({kProtection, kLevel1, kLevel2, kAction1, kAction2})},
                                 pushChannel0({kBattery}, true)}),
                 qPrintable(describe(wire)));

        // The streamed reading, as the controller measures it.
        QTRY_VERIFY_WITH_TIMEOUT(volts(page.currentVoltageField()) > 10, kWaitMs);
        const double before = volts(page.currentVoltageField());
        QVERIFY(qAbs(before - rig.simValue(kBattery) / 1000) < 0.3);

        // The power module on the bus: switching on is accepted.
        params::Param("global.status").read();
        rig.settle(); // the status word is the test's read, not the page's
        page.findChild<QRadioButton*>("rbProtectionOn")->click();
        QVERIFY2(prompts.texts().isEmpty(), qPrintable(prompts.texts().join(" | ")));

        auto* level1 = page.findChild<ZudDoubleSpinBox*>("sbFirstWarnning");
        level1->setFocus();
        level1->selectAll();
        QTest::keyClicks(level1, "12.0");
        QTest::keyClick(level1, Qt::Key_Enter);
        const double level2 = rig.simValue(kLevel2);
        QTRY_COMPARE_WITH_TIMEOUT(rig.simValue(kLevel1), 12000.0, kWaitMs);
        QCOMPARE(level2, 10649.0);
        QCOMPARE(rig.simValue(kLevel2), 10649.0);
        page.recommendedMenu()->actions()[2]->trigger(); // 4S

        // Calibration against 13.0 V measured: the request only after the value.
        QTimer::singleShot(0, this, [&page] {
            page.calibrationDialog()->calibrationBox()->setValue(13.0);
            page.calibrationDialog()->accept();
        });
        page.onCalibration();
        QTRY_COMPARE_WITH_TIMEOUT(rig.simValue("g_config.voltage.calibrate_scale_0") != 100, true, kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(volts(page.currentVoltageField()) - 13.0) < 0.15, kWaitMs);
        QCOMPARE(rig.simValue(kState), 0.0); // the controller finished the calibration
        qInfo("reading %.1f V before the calibration, %.1f V after", before, volts(page.currentVoltageField()));

        page.leavePage();
        wire = rig.settle();
        const std::vector<Frame> expected = concat(
            {{write({{kProtection, 1}}), write({{kLevel1, 12000}, {kLevel2, static_cast<long long>(level2)}}),
              write({{kLevel1, 14680}}), write({{kLevel2, 14000}}), write({{kTarget, 13000}}), write({{kState, 1}})},
             pushChannel0({kBattery}, false)});
        QVERIFY2(VoltageGimbalSimRig::wireMatches(wire, expected), qPrintable(describe(wire)));
        QCOMPARE(rig.simValue(kProtection), 1.0);
        QCOMPARE(rig.simValue(kLevel1), 14680.0);
        QCOMPARE(rig.simValue(kLevel2), 14000.0);
        QCOMPARE(rig.simValue(kTarget), 13000.0);
    }
};

QTEST_MAIN(TestVoltageSim)
#include "test_voltage_sim.moc"
