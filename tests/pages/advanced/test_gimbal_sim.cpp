// The gimbal page against the simulated controller on a pseudo-terminal: the frames that reach the controller are
// the frames the in-process tests expect, and the controller holds what the page wrote, then its defaults.
#include "pages/advanced/gimbal.h"
#include "tests/kit/prompt_recorder.h"
#include "tests/kit/voltage_gimbal_sim_rig.h"
#include "widgets/zud_spin_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace testkit;

namespace {

// Each constant is a full parameter name exactly as it appears in the frames and in rig.simValue,
// so a name the page writes differently fails both the frame comparison and the held-value checks.
const std::string kEnabled = "g_config.advanced_function.pantilt_enabled_0";
const std::string kFrequency = "g_config.pantilt.output_frequency_0";
const std::string kPitchMin = "g_config.pantilt.pitch_travel.travel_min_0";
const std::string kPitchMax = "g_config.pantilt.pitch_travel.travel_max_0";
const std::string kPitchCenter = "g_config.pantilt.pitch_travel.travel_center_0";
const std::string kRollMin = "g_config.pantilt.roll_travel.travel_min_0";
const std::string kRollMax = "g_config.pantilt.roll_travel.travel_max_0";
const std::string kRollCenter = "g_config.pantilt.roll_travel.travel_center_0";
const std::string kPitchGain = "g_config.pantilt.pitch_gain_0";
const std::string kRollGain = "g_config.pantilt.roll_gain_0";
const std::string kReverse = "g_config.pantilt.reverse_output_0";
const std::string kPitchSpeed = "g_config.pantilt.pitch_speed_0";
// Taken from the rig so every QTRY wait here uses the same timeout the rig defines.
constexpr int kWaitMs = VoltageGimbalSimRig::kWaitMs;

// Types text as a user would: focus and selectAll make the keystrokes replace the whole current
// value instead of appending to it, and the Enter key commits the edit, so each call ends in one
// finished value.
void typeAndEnter(qGimbal& page, const char* box, const QString& text)
{
    auto* spin = page.findChild<ZudSpinBox*>(box);
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Enter);
}

} // namespace

class TestGimbalSim : public QObject
{
    Q_OBJECT

private slots:
    void aSessionOnThePage()
    {
        VoltageGimbalSimRig rig;
        QVERIFY(rig.connected());
        PromptRecorder prompts;
        qGimbal page(nullptr, 0, 0, PageId::Gimbal);
        std::vector<std::string> names;
        // Kept as std::string so the same list builds both the enter reads and the reset frame
        // further down.
        for (const char* name : qGimbal::parameterNames())
            names.emplace_back(name);
        page.enterPage();
        // settle() hands back the frames the controller received; entering must send exactly the
        // read frames that reads() builds for every parameter name, and describe(wire) prints what
        // arrived instead when it fails.
        std::vector<Frame> wire = rig.settle();
        QVERIFY2(wire == reads(names), qPrintable(describe(wire)));

        page.findChild<QRadioButton*>("RB_ON")->click();
        // Waiting for the frequency box to enable keeps the edits after the switch-on, in the
        // order the expected frames list them.
        QTRY_VERIFY_WITH_TIMEOUT(page.findChild<QComboBox*>("comboBoxFrq")->isEnabled(), kWaitMs);
        typeAndEnter(page, "RollCenter", "500");
        typeAndEnter(page, "PitchFeedback", "150");
        typeAndEnter(page, "PitchCmdSpeed", "300");
        // Emitting activated stands in for a pick from the list; item 2 is written as 200 and
        // later shown as "200hz".
        emit page.findChild<QComboBox*>("comboBoxFrq")->activated(2);
        // Two quick clicks: the second builds on the first, still unanswered.
        page.findChild<QCheckBox*>("checkBox_pitch_rev")->click();
        // The pitch box alone writes 1; adding the roll box writes 3, so the second write carries
        // both boxes even though the first is still unanswered.
        page.findChild<QCheckBox*>("checkBox_roll_rev")->click();
        wire = rig.settle();
        // One write per action, in order: changing roll center sends all six travel values with
        // the other five unchanged, and the pitch feedback edit sends both gains, with roll gain
        // at 100.
        const std::vector<Frame> expected = {
            write({{kEnabled, 1}}),
            write({{kPitchMax, 10000},
                   {kPitchCenter, 0},
                   {kPitchMin, -10000},
                   {kRollMax, 10000},
                   {kRollCenter, 500},
                   {kRollMin, -10000}}),
            write({{kPitchGain, 150}, {kRollGain, 100}}),
            write({{kPitchSpeed, 300}}),
            write({{kFrequency, 200}}),
            write({{kReverse, 1}}),
            write({{kReverse, 3}}),
        };
        QVERIFY2(VoltageGimbalSimRig::wireMatches(wire, expected), qPrintable(describe(wire)));
        // What the simulator must now hold for each value the page changed.
        const std::pair<std::string, double> held[] = {{kEnabled, 1},      {kRollCenter, 500}, {kPitchGain, 150},
                                                       {kPitchSpeed, 300}, {kFrequency, 200},  {kReverse, 3}};
        for (const auto& [name, value] : held)
            QVERIFY2(rig.simValue(name) == value, name.c_str());
        // The box follows the controller's answer, which arrives asynchronously, hence the timed
        // retry.
        QTRY_COMPARE_WITH_TIMEOUT(page.findChild<QComboBox*>("comboBoxFrq")->currentText(), QString("200hz"), kWaitMs);
        QVERIFY(page.findChild<QCheckBox*>("checkBox_roll_rev")->isChecked());

        // Restoring defaults sends a single frame: the same name list as the enter read, with only
        // its command changed to 0xA206.
        page.findChild<QPushButton*>("PB_DEFAULT")->click();
        wire = rig.settle();
        Frame reset = read(names);
        reset.command = 0xA206;
        QVERIFY2(wire == std::vector<Frame>({reset}), qPrintable(describe(wire)));
        // The simulator is back at its defaults, which the page then shows as "50hz".
        QCOMPARE(rig.simValue(kRollCenter), 0.0);
        QCOMPARE(rig.simValue(kReverse), 0.0);
        QTRY_COMPARE_WITH_TIMEOUT(page.findChild<QComboBox*>("comboBoxFrq")->currentText(), QString("50hz"), kWaitMs);
        // The whole session ran without a single prompt to the user.
        QVERIFY(prompts.texts().isEmpty());
    }
};

QTEST_MAIN(TestGimbalSim)
#include "test_gimbal_sim.moc"
