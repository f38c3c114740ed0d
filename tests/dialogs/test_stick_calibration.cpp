// The stick calibration of the channel map dialog: its views, the states the controller reports, the writes that
// start and finish a calibration.
#include "dialogs/channel_map_dlg.h"
#include "dialogs/system_command.h"
#include "tests/kit/dialog_steps.h"
#include "tests/kit/param_rig.h"
#include "tests/kit/prompt_recorder.h"
#include "ui/main_window_ref.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace testkit;

namespace {

// Tip texts for the calibration views; view() compares them verbatim, so any change to the
// dialog's wording must be made here too.
const QString kIntro = "Please move the stick to center and click the start Button...";
const QString kMoving = "Move all TX sticks throughout their complete travel range several times...";
const QString kDone = "Please click Finish button ...";
const QString kWaiting = "Waitting for device responding...";

// What a view puts on screen, in one line: size, tip, the calibration and map buttons ("-" when disabled), and
// which of the right column, the knob rows, the close row, row U and the REV boxes of A, E, T, R are there.
QString view(const ChannelMapDlg& dlg)
{
    // Gives the button's text, with "-" appended when it is disabled: a disabled Start button
    // reads "Start-".
    const auto button = [&dlg](const char* name) {
        auto* b = dlg.findChild<QPushButton*>(name);
        return b->text() + (b->isEnabled() ? "" : "-");
    };
    const auto shown = [&dlg](const char* name) {
        return dlg.findChild<QWidget*>(name)->isVisibleTo(&dlg) ? "1" : "0";
    };
    // Gives "1" only when all four REV boxes are enabled; a single disabled box gives "0".
    bool revs = true;
    for (const char* box : {"checkBox_A", "checkBox_E", "checkBox_T", "checkBox_R"})
        revs = revs && dlg.findChild<QCheckBox*>(box)->isEnabled();
    // Builds width x height, then tip, calibration button, map button, and then five flags with no
    // separator. For example, kMapView reads 781x431, an empty tip, both buttons enabled, and all
    // three groups, row U and the REV boxes present.
    return QStringLiteral("%1x%2|%3|%4|%5|%6%7%8%9%10")
        .arg(dlg.width())
        .arg(dlg.height())
        .arg(dlg.findChild<QLabel*>("label_tip")->text(), button("BTN_CALIBRATION"), button("BTN_MAP"),
             shown("widget_2"), shown("widget_3"), shown("widget_4"), shown("Func_U"), revs ? "1" : "0");
}

// Every calibration view shrinks the dialog to 405x271, hides the groups and row U, and disables
// the REV boxes. Only the map view shows them all.
const QString kMapView = "781x431||Calibration|Map|11111";
const QString kIntroView = "405x271|" + kIntro + "|Start|Close|00000";
const QString kWaitingView = "405x271|" + kWaiting + "|Start-|Close|00000";
// While the sticks move, both buttons are disabled, so the user can neither finish nor close until
// the controller reports state 5.
const QString kMovingView = "405x271|" + kMoving + "|Finish-|Close-|00000";
const QString kDoneView = "405x271|" + kDone + "|Finish|Close-|00000";

} // namespace

class TestStickCalibration : public QObject
{
    Q_OBJECT

    ParamRig rig;

    // Stores the state the controller would report, then runs one poll tick by calling onTimeout
    // directly instead of waiting for the dialog's timer.
    void report(ChannelMapDlg& dlg, int state)
    {
        rig.store({{syscmd::kStickCalibrationState, state}});
        dlg.onTimeout();
    }
    void clickCalibration(ChannelMapDlg& dlg)
    {
        QTest::mouseClick(dlg.findChild<QPushButton*>("BTN_CALIBRATION"), Qt::LeftButton);
    }
    // Drains the whole queue, keeping only frames with exactly one record for the state parameter.
    // Every other frame is dropped, so each call sees only the writes made since the previous
    // call.
    std::vector<Frame> stateWrites()
    {
        std::vector<Frame> out;
        for (const Frame& frame : rig.takeQueued()) {
            if (frame.records.size() == 1 && frame.records[0].first == syscmd::kStickCalibrationState)
                out.push_back(frame);
        }
        return out;
    }

private slots:
    // The rig is a member shared by every test function. Each one therefore starts with state 0
    // stored and an empty queue.
    void init()
    {
        rig.store({{syscmd::kStickCalibrationState, 0}});
        rig.clearQueue();
    }

    void calibrationFromStartToFinish()
    {
        ChannelMapDlg dlg;
        dlg.onDialogEnter();
        dlg.show();
        QCOMPARE(view(dlg), kMapView);

        // The first click only switches to the introduction view (view 1); it writes nothing.
        clickCalibration(dlg);
        QCOMPARE(view(dlg), kIntroView);
        QCOMPARE(dlg.currentCalibrationView(), 1);

        // The warning: Enter or Escape choose Cancel, which writes nothing.
        testkit::PromptRecorder prompts;
        // Index 1 of the buttons list is "Cancel", so it is both the default and the escape
        // button.
        clickCalibration(dlg);
        QCOMPARE(prompts.requests().size(), 1);
        const prompt::Request box = prompts.requests().at(0);
        QCOMPARE(box.icon, prompt::Icon::Warning);
        QCOMPARE(box.parent, &dlg);
        QCOMPARE(box.title, QString("Warning"));
        QVERIFY(
            box.text.startsWith("Put all transmitter sticks at the mid point before you click the “Start” button."));
        QCOMPARE(box.buttons, QStringList({"OK", "Cancel"}));
        QCOMPARE(box.defaultButton, 1);
        QCOMPARE(box.escapeButton, 1);
        QVERIFY(stateWrites().empty());
        QCOMPARE(view(dlg), kIntroView);

        // The answer is set before the click, so the next warning resolves as OK and Start writes
        // state 1 exactly once.
        prompts.answer("OK");
        clickCalibration(dlg);
        QVERIFY(stateWrites() == std::vector<Frame>{write({{syscmd::kStickCalibrationState, 1}})});
        QCOMPARE(view(dlg), kWaitingView);

        // States 1 and 0 keep the waiting view; only 2 moves on to the moving view.
        report(dlg, 1);
        QCOMPARE(view(dlg), kWaitingView);
        report(dlg, 0); // the controller has not taken the start yet
        QCOMPARE(view(dlg), kWaitingView);
        report(dlg, 2);
        QCOMPARE(view(dlg), kMovingView);
        report(dlg, 3);
        QCOMPARE(view(dlg), kMovingView);
        // The screen stays the same for states 2, 3 and 4, while currentCalibrationView follows
        // the last state that selected a view: 2 stays after 3, and 4 replaces it.
        QCOMPARE(dlg.currentCalibrationView(), 2);
        report(dlg, 4);
        QCOMPARE(view(dlg), kMovingView);
        QCOMPARE(dlg.currentCalibrationView(), 4);
        clickCalibration(dlg); // disabled
        // Neither Escape nor Return may close the dialog while calibrating.
        for (int key : {Qt::Key_Escape, Qt::Key_Return})
            QTest::keyClick(&dlg, Qt::Key(key));
        QVERIFY(dlg.isVisible());
        report(dlg, 5);
        QCOMPARE(view(dlg), kDoneView);
        QVERIFY(stateWrites().empty());

        // Finish writes state 6, hides the dialog, resets the view to 0 and restores the map
        // layout.
        clickCalibration(dlg);
        QVERIFY(stateWrites() == std::vector<Frame>{write({{syscmd::kStickCalibrationState, 6}})});
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.currentCalibrationView(), 0);
        QCOMPARE(view(dlg), kMapView);
        dlg.onDialogLeave();
    }

    void reportedStates_data()
    {
        // Each row gives the steps to replay, the state then reported, and the expected view. For
        // example, "moving, 6" replays a report of 2, reports 6, and view 2 stays; "done, 3" keeps
        // view 5 after a report of 3.
        QTest::addColumn<QList<int>>("before"); // -1: the "Calibration" click
        QTest::addColumn<int>("reported");
        QTest::addColumn<int>("view");
        QTest::newRow("map, 2") << QList<int>{} << 2 << 2;
        QTest::newRow("map, 4") << QList<int>{} << 4 << 4;
        QTest::newRow("map, 5") << QList<int>{} << 5 << 5;
        QTest::newRow("map, 1") << QList<int>{} << 1 << 0;
        QTest::newRow("map, 3") << QList<int>{} << 3 << 0;
        QTest::newRow("map, 6") << QList<int>{} << 6 << 0;
        QTest::newRow("introduction, 0") << QList<int>{-1} << 0 << 1;
        QTest::newRow("introduction, 3") << QList<int>{-1} << 3 << 1;
        QTest::newRow("introduction, 2") << QList<int>{-1} << 2 << 2;
        QTest::newRow("introduction, 5") << QList<int>{-1} << 5 << 5;
        QTest::newRow("moving, 0") << QList<int>{2} << 0 << 0;
        QTest::newRow("moving, 6") << QList<int>{2} << 6 << 2;
        QTest::newRow("moving 4, 2") << QList<int>{4} << 2 << 2;
        QTest::newRow("done, 0") << QList<int>{5} << 0 << 0;
        QTest::newRow("done, 3") << QList<int>{5} << 3 << 5;
        QTest::newRow("done, 4") << QList<int>{5} << 4 << 4;
    }
    void reportedStates()
    {
        QFETCH(QList<int>, before);
        QFETCH(int, reported);
        QFETCH(int, view);
        ChannelMapDlg dlg;
        dlg.onDialogEnter();
        dlg.show();
        // Replays the steps in order: -1 clicks Calibration, and any other value is reported as a
        // state.
        for (int step : before) {
            if (step < 0)
                clickCalibration(dlg);
            else
                report(dlg, step);
        }
        report(dlg, reported);
        QCOMPARE(dlg.currentCalibrationView(), view);
        dlg.onDialogLeave();
    }

    void noPollWhileTheLinkIsDown()
    {
        ChannelMapDlg dlg;
        dlg.onDialogEnter();
        // With the link down, the tick ignores the stored 5 and the view stays 0. The link is
        // restored before the check, because the rig is shared with later tests.
        rig.linkState.connected = false;
        report(dlg, 5);
        rig.linkState.connected = true;
        QCOMPARE(dlg.currentCalibrationView(), 0);
        dlg.onDialogLeave();
    }

    void closingTheIntroductionAndOpeningAgain()
    {
        ChannelMapDlg dlg;
        dlg.onDialogEnter();
        dlg.show();
        clickCalibration(dlg);
        QTest::mouseClick(dlg.findChild<QPushButton*>("BTN_MAP"), Qt::LeftButton); // reads "Close"
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.currentCalibrationView(), 0);
        // Closing from the introduction still leaves frames queued; the test only checks that some
        // exist.
        QVERIFY(rig.takeQueued().size() > 0);
        dlg.onDialogLeave();

        // Entering the same dialog again starts from the map view.
        dlg.onDialogEnter();
        dlg.show();
        QCOMPARE(view(dlg), kMapView);
        // A calibration the controller still reports as running reappears at the first tick.
        report(dlg, 2);
        QCOMPARE(view(dlg), kMovingView);
        dlg.onDialogLeave();
    }

    // Applying a view centres the dialog over the main window. Reporting the same state again
    // applies nothing and leaves the moved position alone, while state 4 is a different view and
    // centres it again.
    void theViewLastAppliedIsNotAppliedAgain()
    {
        QWidget mainWindow;
        mainWindow.setGeometry(0, 0, 1200, 800);
        // Unset again at the end, because mainWindow is a local that goes away when the test
        // returns.
        setMainWindowWidget(&mainWindow);
        ChannelMapDlg dlg(&mainWindow);
        dlg.onDialogEnter();
        dlg.show();
        report(dlg, 2);
        QCOMPARE(dlg.geometry().center(), mainWindow.geometry().center());
        dlg.move(7, 9);
        report(dlg, 2); // not even centred
        QCOMPARE(dlg.pos(), QPoint(7, 9));
        report(dlg, 4);
        QCOMPARE(dlg.geometry().center(), mainWindow.geometry().center());
        dlg.onDialogLeave();
        setMainWindowWidget(nullptr);
    }

    // Each dialog keeps the view it applied last: a view applied by one never blocks the same view in another.
    void eachDialogKeepsItsOwnLastView()
    {
        ChannelMapDlg first;
        ChannelMapDlg second;
        first.onDialogEnter();
        second.onDialogEnter();
        first.show();
        second.show();
        // The second dialog is clicked first. If the last applied view were shared, the first
        // dialog would then skip view 1.
        clickCalibration(second);
        clickCalibration(first);
        QCOMPARE(first.currentCalibrationView(), 1);
        QCOMPARE(view(first), kIntroView);
        QCOMPARE(view(second), kIntroView);
        first.onDialogLeave();
        second.onDialogLeave();
    }
};

// Generates main, which runs each private slot in turn and calls init before every one.
QTEST_MAIN(TestStickCalibration)
#include "test_stick_calibration.moc"
