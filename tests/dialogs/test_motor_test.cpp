// The motor test dialog: the writes of a held motor button, the stop when the dialog goes away while one is held,
// the frame types, the help link, and the frame-type page's way into it.
#include "dialogs/caller_flows.h"
#include "dialogs/motor_test_dlg.h"
#include "tests/kit/dialog_steps.h"
#include "tests/kit/param_rig.h"
#include "tests/kit/prompt_recorder.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using namespace testkit;

namespace {

// Both names are matched against the first record of each queued frame: the bit one carries the
// pressed motor's mask, 1 << (k - 1), or 0 to stop, and the timer one carries the value 25 written
// after a start.
const std::string kBit = "g_real.config_status.motor_test_output_bit_0";
const std::string kTimer = "g_real.config_status.motor_test_output_timer_0";

// Buttons are looked up by the object name BTN_k, with k from 1 to 8 in these tests; the result is
// null if no such child exists.
QPushButton* motor(const qMotorTestDlg& dlg, int k)
{
    return dlg.findChild<QPushButton*>(QStringLiteral("BTN_%1").arg(k));
}

// frameTypes converts this to the format image() uses, so that QCOMPARE compares pixels and not
// pixel formats.
QImage shownPicture(const qMotorTestDlg& dlg)
{
    return dlg.findChild<QLabel*>("label_aircraft")->pixmap().toImage();
}

// Loads the picture from the resource path by its stem; a missing resource gives a null image,
// which never equals a shown picture.
QImage image(const QString& stem)
{
    return QImage(QStringLiteral(":/mult/Motor/res/mult/Motor/%1.png").arg(stem))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// All tests share one ParamRig; it records the queued and pending frames, the opened URLs and the
// link state, and holds the resources whose texts are compared.
class TestMotorTest : public QObject
{
    Q_OBJECT

    ParamRig rig;

private slots:
    // Runs before every test function and every data row, so frames left by an earlier one never
    // show up in takeQueued() or pending().
    void init() { rig.clearQueue(); }

    void pressAndReleaseFrameOrder()
    {
        qMotorTestDlg dlg;
        dlg.setAircraftType(1);
        dlg.show();
        QTest::mousePress(motor(dlg, 3), Qt::LeftButton);
        // Retries until both the start (motor 3: 1 << 2 = 4) and the timer frame are pending,
        // instead of checking only once after the press.
        QTRY_COMPARE(rig.pending().size(), std::size_t(2));
        std::vector<Frame> queued = rig.takeQueued();
        QVERIFY2(queued == std::vector<Frame>({write({{kBit, 4}}), write({{kTimer, 25}})}),
                 qPrintable(describe(queued)));
        QCOMPARE(dlg.heldMotor(), 3);

        QTest::mouseRelease(motor(dlg, 3), Qt::LeftButton);
        queued = rig.takeQueued();
        QVERIFY2(queued == std::vector<Frame>({write({{kBit, 0}})}), qPrintable(describe(queued)));
        // The stop took the unsent start off the list: a start can never be sent again after it.
        const std::vector<Frame> pending = rig.pending();
        QVERIFY2(pending == std::vector<Frame>({write({{kTimer, 25}}), write({{kBit, 0}})}),
                 qPrintable(describe(pending)));
        QCOMPARE(dlg.heldMotor(), 0);
    }

    // Type 7 shows all eight motors (see frameTypes), so every button is clickable. Each click
    // yields a start with 2^(k-1) and then a stop with 0. Timer frames are skipped because of the
    // name check.
    void eachMotorItsBit()
    {
        qMotorTestDlg dlg;
        dlg.setAircraftType(7);
        dlg.show();
        QList<long long> bits;
        for (int k = 1; k <= 8; ++k) {
            QTest::mouseClick(motor(dlg, k), Qt::LeftButton);
            for (const Frame& frame : rig.takeQueued()) {
                if (frame.records.at(0).first == kBit)
                    bits << frame.records.at(0).second;
            }
        }
        QCOMPARE(bits, QList<long long>({1, 0, 2, 0, 4, 0, 8, 0, 16, 0, 32, 0, 64, 0, 128, 0}));
        // The tooltip is compared word for word, so any change to its text must be made here too.
        QCOMPARE(motor(dlg, 5)->toolTip(), QString("The M5 motor will rotating when this button is pressed"));
    }

    void goingAwayWhileHeldStopsTheMotor_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("hidden") << "hide";
        QTest::newRow("closed") << "close";
        QTest::newRow("escape") << "escape";
        QTest::newRow("accepted") << "accept";
    }
    // Each of the four ways of making the dialog invisible while motor 1 is held must queue
    // exactly one stop, release the button and reset heldMotor to 0.
    void goingAwayWhileHeldStopsTheMotor()
    {
        QFETCH(QString, how);
        qMotorTestDlg dlg;
        dlg.setAircraftType(1);
        dlg.show();
        QTest::mousePress(motor(dlg, 1), Qt::LeftButton);
        // Drops the press's start and timer frames, so only frames caused by going away are
        // checked.
        rig.takeQueued();
        if (how == "hide")
            dlg.hide();
        else if (how == "close")
            dlg.close();
        else if (how == "escape")
            QTest::keyClick(&dlg, Qt::Key_Escape);
        else
            dlg.accept();
        QVERIFY(!dlg.isVisible());
        std::vector<Frame> queued = rig.takeQueued();
        QVERIFY2(queued == std::vector<Frame>({write({{kBit, 0}})}), qPrintable(describe(queued)));
        QVERIFY(!motor(dlg, 1)->isDown());
        QCOMPARE(dlg.heldMotor(), 0);
        // No frame still waiting to be sent may start motor 1 again, since its mask is 1.
        for (const Frame& frame : rig.pending())
            QVERIFY(frame.records.at(0) != std::make_pair(kBit, 1LL));
        // The button's late release writes nothing more; the next opening starts afresh.
        QTest::mouseRelease(motor(dlg, 1), Qt::LeftButton);
        QVERIFY(rig.takeQueued().empty());
        // Reopening and clicking motor 2 must give the full start, timer and stop sequence, which
        // shows that no held state was kept.
        dlg.show();
        QTest::mouseClick(motor(dlg, 2), Qt::LeftButton);
        queued = rig.takeQueued();
        QVERIFY2(queued == std::vector<Frame>({write({{kBit, 2}}), write({{kTimer, 25}}), write({{kBit, 0}})}),
                 qPrintable(describe(queued)));
    }

    // Rows give the expected motor count, the picture stem and the resource slot of label_info's
    // text; "before" sets a type first, so the rows for -1, 11 and -7 show which picture is left
    // over.
    void frameTypes_data()
    {
        QTest::addColumn<int>("before"); // a type set first (-2: none)
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("motors");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("slot");
        QTest::newRow("-1 at the first opening") << -2 << -1 << 4 << "4mx" << 186;
        QTest::newRow("-1 keeps the picture") << 3 << -1 << 4 << "y6x" << 186;
        QTest::newRow("0") << -2 << 0 << 4 << "4m" << 186;
        QTest::newRow("1") << -2 << 1 << 4 << "4mx" << 186;
        QTest::newRow("2") << -2 << 2 << 6 << "y6" << 186;
        QTest::newRow("3") << -2 << 3 << 6 << "y6x" << 186;
        QTest::newRow("4") << -2 << 4 << 6 << "6m" << 186;
        QTest::newRow("5") << -2 << 5 << 6 << "6mx" << 186;
        QTest::newRow("6") << -2 << 6 << 8 << "8m" << 186;
        QTest::newRow("7") << -2 << 7 << 8 << "8mx" << 186;
        QTest::newRow("8") << -2 << 8 << 8 << "unknow" << 187;
        QTest::newRow("9") << -2 << 9 << 8 << "8mudx" << 186;
        QTest::newRow("10") << -2 << 10 << 8 << "unknow" << 187;
        QTest::newRow("11 keeps the picture") << 5 << 11 << 8 << "6mx" << 186;
        QTest::newRow("-7") << 0 << -7 << 8 << "4m" << 186;
    }
    void frameTypes()
    {
        QFETCH(int, before);
        QFETCH(int, type);
        QFETCH(int, motors);
        QFETCH(QString, picture);
        QFETCH(int, slot);
        qMotorTestDlg dlg;
        if (before != -2)
            dlg.setAircraftType(before);
        dlg.setAircraftType(type);
        int shown = 0;
        for (int k = 1; k <= 8; ++k) {
            // The dialog is never shown here, so visibility is checked relative to the dialog;
            // isVisible() would be false for every widget.
            const bool visible = dlg.findChild<QWidget*>(QStringLiteral("widget_%1").arg(k))->isVisibleTo(&dlg);
            QCOMPARE(visible, k <= motors);
            shown += visible ? 1 : 0;
        }
        QCOMPARE(shown, motors);
        QCOMPARE(shownPicture(dlg).convertToFormat(QImage::Format_ARGB32_Premultiplied), image(picture));
        QCOMPARE(dlg.findChild<QLabel*>("label_info")->text(), rig.resources.text(slot));
    }

    // The link is cut from label_info's rich text, from just after href=" to the next quote.
    // Emitting linkActivated must record exactly that URL in rig.urls and leave the dialog open.
    void helpLinkOpensTheBrowser()
    {
        rig.urls.clear();
        qMotorTestDlg dlg;
        dlg.setAircraftType(0);
        dlg.show();
        const QString text = dlg.findChild<QLabel*>("label_info")->text();
        const int start = text.indexOf("href=\"") + 6;
        const QString link = text.mid(start, text.indexOf('"', start) - start);
        QVERIFY(link.startsWith("http://"));
        emit dlg.findChild<QLabel*>("label_info")->linkActivated(link);
        QCOMPARE(rig.urls.opened(), QList<QUrl>{QUrl(link)});
        QVERIFY(dlg.isVisible());
    }

    void framePageEntry_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("opened");
        QTest::newRow("link down") << false << "" << false;
        QTest::newRow("declined") << true << "Decline" << false;
        QTest::newRow("closed box") << true << "" << false;
        QTest::newRow("agreed") << true << "Agree" << true;
    }
    // With the link down only a critical error box appears. With it up a warning offers Agree or
    // Decline, and only Agree opens the dialog modally with type 3, which shows six motors
    // (widget_6 visible, widget_7 hidden).
    void framePageEntry()
    {
        QFETCH(bool, up);
        QFETCH(QString, answer);
        QFETCH(bool, opened);
        QWidget page;
        qMotorTestDlg dlg;
        testkit::PromptRecorder prompts;
        // An empty answer leaves the recorder without a preset choice, which is the row for a box
        // closed without a button.
        if (!answer.isEmpty())
            prompts.answer(answer);
        rig.linkState.connected = up;
        bool ran = false;
        bool sixMotors = false;
        if (opened) {
            whenModal([&](QWidget* modal) {
                ran = modal == &dlg;
                sixMotors = dlg.findChild<QWidget*>("widget_6")->isVisible() &&
                            !dlg.findChild<QWidget*>("widget_7")->isVisible();
                QTest::mouseClick(dlg.findChild<QPushButton*>("BTN_CLOSE"), Qt::LeftButton);
            });
        }
        dialogs::runMotorTest(&dlg, 3, &page);
        // Puts the shared link state back, because later tests expect to be connected.
        rig.linkState.connected = true;
        QCOMPARE(ran, opened);
        QCOMPARE(sixMotors, opened);
        QCOMPARE(prompts.requests().size(), 1);
        const prompt::Request box = prompts.requests().at(0);
        QCOMPARE(box.parent, &page);
        if (up) {
            QCOMPARE(box.icon, prompt::Icon::Warning);
            QCOMPARE(box.title, QString("Warnings"));
            QCOMPARE(box.text, rig.resources.text(185));
            QCOMPARE(box.buttons, QStringList({"Agree", "Decline"}));
            // Index 1 is Decline, so both Enter and Escape refuse.
            QCOMPARE(box.defaultButton, 1);
            QCOMPARE(box.escapeButton, 1);
        } else {
            QCOMPARE(box.icon, prompt::Icon::Critical);
            QCOMPARE(box.title, QString("Error"));
            QCOMPARE(box.text, QString("Please connect to the controller!"));
        }
        // Only the close button is clicked and no motor is pressed, so no path here may queue a
        // frame.
        QVERIFY(rig.takeQueued().empty());
    }
};

QTEST_MAIN(TestMotorTest)
#include "test_motor_test.moc"
