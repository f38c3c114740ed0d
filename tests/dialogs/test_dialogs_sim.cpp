// The dialogs against the simulated controller on a pseudo-terminal, through the real serial link, connector and
// command manager: the frames on the wire (the simulator's frame log) are the frames the in-process tests expect,
// and the simulator's sticks move the dialogs' live bars.
#include "dialogs/caller_flows.h"
#include "dialogs/channel_list.h"
#include "dialogs/channel_map_dlg.h"
#include "dialogs/motor_test_dlg.h"
#include "dialogs/system_command.h"
#include "dialogs/voltage_calibration_dialog.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/value_cache.h"
#include "tests/kit/dialog_steps.h"
#include "tests/kit/named_frames.h"
#include "tests/kit/prompt_recorder.h"
#include "tests/kit/sim_session.h"
#include "widgets/page_bindings.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace testkit;

namespace {

// Every wait in this file uses the session's own limit, so a slow machine meets the same bound
// here as inside the session.
constexpr int kWaitMs = SimSession::kWaitMs;

// Samples a slider on every event-loop turn until it has shown `count` different values.
QSet<int> watch(QSlider* slider, int count)
{
    QSet<int> seen;
    // qWaitFor processes events between calls, so each sample sees the slider after the dialog has
    // handled whatever frames arrived; it stops as soon as `count` distinct values are in the set,
    // or after kWaitMs with fewer.
    const bool moved = QTest::qWaitFor(
        [&] {
            seen.insert(slider->value());
            return seen.size() >= count;
        },
        kWaitMs);
    // On timeout the short set is returned as it stands, and the caller's size check turns a bar
    // that barely moved into a failure.
    Q_UNUSED(moved); // the caller checks the count
    return seen;
}

// Every value a bar showed was pushed by the controller; the idle 0 before the first value is no evidence.
bool shownWerePushed(const QSet<int>& shown, const QSet<long long>& pushed)
{
    // The check runs one way only: values pushed but never shown are fine, since sampling once per
    // event-loop turn can miss some.
    for (int v : shown) {
        if (v != 0 && !pushed.contains(v)) {
            // The warning names the stray value, because the caller's QVERIFY shows only false.
            qWarning("shown %d was never pushed", v);
            return false;
        }
    }
    return true;
}

} // namespace

// One SimSession serves every slot and is started in initTestCase, so the cases run in order
// against the same controller, and most begin by settling what the previous case left behind.
class TestDialogsSim : public QObject
{
    Q_OBJECT

    SimSession session;

    // Waits until every request is answered, and takes the requests that reached the controller so far.
    std::vector<Frame> settle() { return session.settle(); }

    // Whether the requests that reach the controller from now on are the expected frames (wireMatches).
    bool wireIs(const std::vector<Frame>& expected)
    {
        // The comparison covers every request taken since the last settle, so a caller settles
        // before the steps it wants checked.
        const std::vector<Frame> wire = settle();
        if (wireMatches(wire, expected))
            return true;
        // Both lists are logged on a mismatch because the caller's QVERIFY reports only the failed
        // condition.
        qInfo("wire:%s\nexpected:%s", qPrintable(describe(wire)), qPrintable(describe(expected)));
        return false;
    }

    double simValue(const std::string& name) { return session.value(name); }

private slots:
    void initTestCase()
    {
        // An empty error string means the simulator, the link and the command manager came up; the
        // table must then hold 345 parameters.
        const QString error = session.start();
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(session.tableSize(), 345);
    }

    void channelMapAndReversal()
    {
        settle();
        ChannelMapDlg dlg;
        QSet<int> aileron;
        QSet<int> throttle;
        std::optional<std::uint32_t> received;
        std::uint32_t echoed = 0;
        bool steps = true;
        // whenModal runs these steps once the dialog goes modal inside runChannelMap, so results
        // are copied into locals and checked after it closes. Each wait's outcome is folded into
        // steps with &=, so one timeout fails the case without leaving the lambda while the dialog
        // is open.
        whenModal([&](QWidget*) {
            aileron = watch(dlg.findChild<QSlider*>("Val_A_slider"), 6);
            throttle = watch(dlg.findChild<QSlider*>("Val_T_slider"), 6);
            // reverseBase is the reversal word the dialog holds, and each box click toggles one
            // bit relative to it.
            steps &= QTest::qWaitFor([&] { return dlg.reverseBase().has_value(); }, kWaitMs);
            received = dlg.reverseBase();
            // Two clicks within one round trip.
            QTest::mouseClick(dlg.findChild<QWidget*>("checkBox_E"), Qt::LeftButton);
            QTest::mouseClick(dlg.findChild<QWidget*>("checkBox_T"), Qt::LeftButton);
            // Waits until the word the controller echoed matches the dialog's current base, or the
            // base is gone.
            steps &= QTest::qWaitFor(
                [&] { return !dlg.reverseBase() || dlg.receivedReverseWord() == *dlg.reverseBase(); }, kWaitMs);
            echoed = dlg.receivedReverseWord();
            dlg.findChild<QPushButton*>("BTN_OK")->click();
        });
        runChannelMap(dlg);

        QVERIFY(steps);
        QVERIFY(received.has_value());
        // Each click flips one bit: first is the received word with the elevator bit flipped, and
        // second also flips the throttle bit, so a base with neither bit set ends with both set.
        const std::uint32_t first = *received ^ (1u << COMMAND_ELEVATOR);
        const std::uint32_t second = first ^ (1u << COMMAND_THROTTLE);
        QCOMPARE(echoed, second);
        // The simulator must store the second word, so the later write is the one that stuck on
        // the controller.
        QCOMPARE(static_cast<std::uint32_t>(simValue(syscmd::kReverseWord)), second);

        // The bars showed values the controller pushed, and moved.
        QVERIFY2(aileron.size() >= 6 && throttle.size() >= 6, "the sticks did not move the bars");
        QVERIFY(shownWerePushed(aileron, session.pushed(syscmd::inputName(COMMAND_AILERON))));
        QVERIFY(shownWerePushed(throttle, session.pushed(syscmd::inputName(COMMAND_THROTTLE))));

        // On the wire: the in-process frames. The first word may have been taken off the list by the second before
        // it was ever sent; never does it follow the second.
        const std::vector<Frame> wire = settle();
        // Expected order: the dialog's reads, its stream start, both reversal writes, then the
        // stream stop when the dialog closes.
        const std::vector<Frame> expected = concat(
            {reads(channelMapReads()),
             pushChannel0(channelMapStream(), true),
             {write({{syscmd::kReverseWord, first}}), write({{syscmd::kReverseWord, second}})},
             pushChannel0(channelMapStream(), false)});
        // Logged before the QVERIFY so that a failure shows both frame lists; wireIs is not used
        // because settle already ran above.
        if (!wireMatches(wire, expected))
            qInfo("wire:%s\nexpected:%s", qPrintable(describe(wire)), qPrintable(describe(expected)));
        QVERIFY(wireMatches(wire, expected));
    }

    void pickerPlacesTheMainFunctions()
    {
        ChannelMapDlg dlg;
        // Entering and showing the dialog by hand instead of running it keeps it open after the
        // picker closes, so its refreshed buttons can be read.
        dlg.onDialogEnter();
        dlg.show();
        settle();
        // The picker needs the standard range already in the cache, which the settle above waits
        // for.
        QVERIFY(GlobalDataCacheHasStandardRange());
        ChannelList* list = dlg.picker();
        QSet<int> raw0;
        QSet<int> raw2;
        // Picker channels are zero-based while the dialog's buttons read one-based: choosing
        // channel 1 for A shows "CH 2" on BTN_A and writes 1 to the aileron mapper.
        const auto choose = [list](int channel, const QString& letter) {
            chooseFromMenu(list->findChild<QPushButton*>(QStringLiteral("BTN_CH_%1").arg(channel)), letter);
        };
        whenModal([&](QWidget*) {
            raw0 = watch(list->findChild<QSlider*>("CH_Val_0"), 6);
            raw2 = watch(list->findChild<QSlider*>("CH_Val_2"), 6);
            choose(1, "A");
            choose(0, "E");
            choose(2, "T");
            choose(3, "R");
            choose(6, "U");
            QTest::mouseClick(list->findChild<QPushButton*>("BTN_OK"), Qt::LeftButton);
        });
        // This click opens the picker modally; the whenModal steps run inside it, and the click
        // returns once BTN_OK closes the list.
        QTest::mouseClick(dlg.findChild<QPushButton*>("BTN_MAP"), Qt::LeftButton);
        QVERIFY(raw0.size() >= 6 && raw2.size() >= 6);
        QVERIFY(shownWerePushed(raw0, session.pushed(syscmd::rawInputName(0))));
        QVERIFY(shownWerePushed(raw2, session.pushed(syscmd::rawInputName(2))));

        // The new mapping comes back with the dialog's fresh read.
        QTRY_COMPARE_WITH_TIMEOUT(dlg.findChild<QPushButton*>("BTN_A")->text(), QString("CH 2"), kWaitMs);
        QCOMPARE(dlg.findChild<QPushButton*>("BTN_E")->text(), QString("CH 1"));
        QCOMPARE(dlg.findChild<QPushButton*>("BTN_U")->text(), QString("CH 7"));
        QCOMPARE(simValue(syscmd::mapperName(COMMAND_AILERON)), 1.0);
        // The stream's start all sent before the stop is asked: a stop queued behind it takes its frequency from a
        // frame not yet sent, which a loaded machine showed.
        QVERIFY(session.waitIdle());
        dlg.onDialogLeave();
        dlg.hide();

        // The dialog's stream stops while the picker streams raw inputs, and the five mappings and
        // the check flag go out in one write frame. Then the raw stream stops, the dialog reads
        // afresh and restarts its stream, and onDialogLeave stops it.
        const std::vector<Frame> expected = concat({pushChannel0(channelMapStream(), false),
                                                    pushChannel0(rawInputs(), true),
                                                    {write({{syscmd::mapperName(COMMAND_AILERON), 1},
                                                            {syscmd::mapperName(COMMAND_ELEVATOR), 0},
                                                            {syscmd::mapperName(COMMAND_THROTTLE), 2},
                                                            {syscmd::mapperName(COMMAND_RUDDER), 3},
                                                            {syscmd::mapperName(COMMAND_MODE), 6},
                                                            {syscmd::kNeedCheckMapping, 1}})},
                                                    pushChannel0(rawInputs(), false),
                                                    reads(channelMapReads()),
                                                    pushChannel0(channelMapStream(), true),
                                                    pushChannel0(channelMapStream(), false)});
        QVERIFY(wireIs(expected));
    }

    void stickCalibration()
    {
        settle();
        ChannelMapDlg dlg;
        dlg.onDialogEnter();
        dlg.show();
        // Waits for the controller to report state 0 before any click, then drops the requests so
        // far, so only this case's traffic is filtered below.
        QTRY_COMPARE_WITH_TIMEOUT(simValue(syscmd::kStickCalibrationState), 0.0, kWaitMs);
        session.takeRequests();
        testkit::PromptRecorder prompts;
        // The start click raises a confirmation box, which the recorder answers with OK.
        prompts.answer("OK");
        QPushButton* calibration = dlg.findChild<QPushButton*>("BTN_CALIBRATION");
        QTest::mouseClick(calibration, Qt::LeftButton);
        QCOMPARE(dlg.currentCalibrationView(), 1);
        QTest::mouseClick(calibration, Qt::LeftButton); // "Start", confirmed

        // The views follow the controller: 2, then 4 after its 3, then 5.
        QList<int> views;
        // A view is appended only when it differs from the last one, so the list holds transitions
        // rather than samples.
        const bool done = QTest::qWaitFor(
            [&] {
                if (views.isEmpty() || views.last() != dlg.currentCalibrationView())
                    views << dlg.currentCalibrationView();
                return dlg.currentCalibrationView() == 5;
            },
            kWaitMs);
        QVERIFY(done);
        QCOMPARE(views, QList<int>({1, 2, 4, 5}));
        QTest::mouseClick(calibration, Qt::LeftButton); // "Finish"
        QVERIFY(!dlg.isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(simValue(syscmd::kStickCalibrationState), 0.0, kWaitMs);
        dlg.onDialogLeave();

        std::vector<Frame> writes;
        for (const Frame& frame : settle()) {
            // Only single-record frames for the calibration state are kept: the start writes 1 and
            // the finish writes 6, and the dialog's other traffic is ignored.
            if (frame.records.size() == 1 && frame.records[0].first == syscmd::kStickCalibrationState)
                writes.push_back(frame);
        }
        QVERIFY2(writes == std::vector<Frame>({write({{syscmd::kStickCalibrationState, 1}}),
                                               write({{syscmd::kStickCalibrationState, 6}})}),
                 qPrintable(describe(writes)));
    }

    void motorTest()
    {
        settle();
        const std::string bit = "g_real.config_status.motor_test_output_bit_0";
        const std::string timer = "g_real.config_status.motor_test_output_timer_0";
        qMotorTestDlg dlg;
        testkit::PromptRecorder prompts;
        // The dialog opens behind a warning that must be agreed to before any motor can run.
        prompts.answer("Agree");
        bool ran = false;
        bool steps = true;
        whenModal([&](QWidget*) {
            auto* m3 = dlg.findChild<QPushButton*>("BTN_3");
            // Press and hold: the press writes the motor's bit (4 for BTN_3, 1 for BTN_1) followed
            // by a timer of 25, and the release writes 0.
            QTest::mousePress(m3, Qt::LeftButton);
            steps &= QTest::qWaitFor(
                [&] { return simValue(bit) == 4 && simValue("g_real.status.motor_status_0") == 1; }, kWaitMs);
            QTest::mouseRelease(m3, Qt::LeftButton);
            steps &= QTest::qWaitFor([&] { return simValue(bit) == 0; }, kWaitMs);
            // Held while the dialog goes away: the motor stops all the same.
            QTest::mousePress(dlg.findChild<QPushButton*>("BTN_1"), Qt::LeftButton);
            steps &= QTest::qWaitFor([&] { return simValue(bit) == 1; }, kWaitMs);
            // Escape closes the dialog while BTN_1 is still pressed; the final 0 in the wire list
            // is the stop this triggers.
            QTest::keyClick(&dlg, Qt::Key_Escape);
            ran = true;
        });
        dialogs::runMotorTest(&dlg, 1, nullptr);
        QVERIFY(ran);
        QVERIFY(steps);
        QTRY_COMPARE_WITH_TIMEOUT(simValue(bit), 0.0, kWaitMs);
        QTest::qWait(300); // nothing follows the stop
        QCOMPARE(simValue(bit), 0.0);
        // Exactly six writes, two per press and one per stop, with no reads or repeats between
        // them.
        const std::vector<Frame> wire = settle();
        QVERIFY2(wire == std::vector<Frame>({write({{bit, 4}}), write({{timer, 25}}), write({{bit, 0}}),
                                             write({{bit, 1}}), write({{timer, 25}}), write({{bit, 0}})}),
                 qPrintable(describe(wire)));
    }

    void voltageCalibration()
    {
        settle();
        const std::string voltage = "g_real.status.main_battery_voltage_0";
        // The cache must hold a voltage before the dialog opens; readCmd takes the parameter's
        // table index, not its name.
        session.manager()->readCmd(session.table().indexOf(voltage));
        QTRY_VERIFY_WITH_TIMEOUT(opu::GlobalDataCache::instance()->hasValue(voltage), kWaitMs);
        voltageCalibrationDialog dlg;
        QLineEdit pageField;
        // The voltage page's reading, from the value the controller sends.
        PageBindings reading(nullptr);
        for (QLineEdit* field : {&pageField, dlg.currentVoltageField()})
            reading.add({.widget = field, .name = voltage, .scale = 1000, .decimals = 1, .suffix = " V"});
        QTimer tick;
        // Every 100 ms the voltage is read again and both fields are refreshed, so the dialog
        // keeps a live reading while it is open.
        connect(&tick, &QTimer::timeout, [&] {
            session.manager()->readCmd(session.table().indexOf(voltage));
            reading.tick();
        });
        reading.tick();
        tick.start(100);
        QString shown;
        whenModal([&](QWidget*) {
            // The field reads "DISCONNECTED" until the first reading reaches it.
            const bool readingArrived = QTest::qWaitFor(
                [&] { return dlg.currentVoltageField()->text() != "DISCONNECTED"; }, kWaitMs);
            Q_UNUSED(readingArrived); // shown tells
            shown = dlg.currentVoltageField()->text();
            dlg.calibrationBox()->selectAll();
            QTest::keyClicks(dlg.calibrationBox(), "12.35");
            QTest::mouseClick(dlg.okButton(), Qt::LeftButton);
        });
        // Requests from before the calibration are dropped, so the write collection below sees
        // only the calibration's own frames.
        session.takeRequests();
        QVERIFY(dialogs::runVoltageCalibration(&dlg, pageField.text()));
        tick.stop();
        const double measured = simValue(voltage) / 1000.0;
        // chopped(2) strips " V"; the 0.6 V margin allows for the reading changing between the
        // shown sample and the final value.
        QVERIFY2(qAbs(shown.chopped(2).toDouble() - measured) < 0.6, qPrintable(shown));
        // The 12.35 typed in is stored in thousandths, so the target parameter becomes 12350.
        QTRY_COMPARE_WITH_TIMEOUT(simValue(voltageCalibrationDialog::kTargetParameter), 12350.0, kWaitMs);
        // The request follows the value's acknowledgement.
        std::vector<Frame> writes;
        // Frames of command 0xA204 are gathered across repeated settles until two have arrived,
        // kept in their order on the wire.
        const auto collectWrites = [&] {
            for (const Frame& frame : settle()) {
                if (frame.command == 0xA204)
                    writes.push_back(frame);
            }
            return writes.size() >= 2;
        };
        const bool both = QTest::qWaitFor(collectWrites, kWaitMs);
        Q_UNUSED(both); // the comparison tells
        QVERIFY2(writes == std::vector<Frame>({write({{voltageCalibrationDialog::kTargetParameter, 12350}}),
                                               write({{voltageCalibrationDialog::kStateParameter, 1}})}),
                 qPrintable(describe(writes)));
        // The simulator calibrated against the request and set its state back.
        QCOMPARE(simValue(voltageCalibrationDialog::kStateParameter), 0.0);
    }

private:
    static bool GlobalDataCacheHasStandardRange()
    {
        // True once the standard-range maximum has a value in the global cache.
        return opu::GlobalDataCache::instance()->hasValue(syscmd::kStandardRangeMax);
    }
};

QTEST_MAIN(TestDialogsSim)
#include "test_dialogs_sim.moc"
