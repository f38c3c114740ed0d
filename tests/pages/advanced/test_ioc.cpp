// The orientation control page in the advanced container: its binding table, the frames each user action and the
// page's life queue, the mode boxes and the switch shown from reported values, the three switch bands, and the IOC
// stream that a report starts only while the page is entered.
#include "pages/advanced/ioc.h"
#include "tests/kit/binding_contract.h"
#include "tests/kit/page_rig.h"
#include "tests/kit/stub_main_frame.h"
#include "tests/kit/switch_report_scenario.h"
#include "widgets/page_bindings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include <functional>

using namespace testkit;

namespace {

// The switch flag and the modes of positions 1 and 2; position 0 has no setting, so its box offers
// one item and never writes.
const char* const kSwitch = "g_config.advanced_function.intelligence_orientation_enabled_0";
const char* const kMode1 = "g_config.intelligence_orientation.control_mode[1]_0";
const char* const kMode2 = "g_config.intelligence_orientation.control_mode[2]_0";
const char* const kChannel = "g_real.input.channel[COMMAND_IOC]_0";

// Entering reads all three settings in one frame; the same frame follows the channel-map dialog.
std::vector<Frame> enterReads()
{
    return {read({kSwitch, kMode1, kMode2})};
}
// With on true this is the frame that starts streaming the live IOC channel, with false the one
// that stops it.
std::vector<Frame> stream(bool on)
{
    return pushChannel0({kChannel}, on);
}

template <class W>
W* child(qIOC& page, const char* name)
{
    W* w = page.findChild<W*>(QLatin1String(name));
    Q_ASSERT(w != nullptr);
    return w;
}

// The user picks an item of a mode box, as the pop-up list does.
void pick(QComboBox* box, int item)
{
    // setCurrentIndex alone does not emit activated, the signal of a user pick, so both are done:
    // the box moves and the page receives the pick.
    box->setCurrentIndex(item);
    emit box->activated(item);
}

// Frames built when the row runs: they need the rig's parameter table.
using Frames = std::function<std::vector<Frame>()>;

} // namespace

// Needed so the Frames column can be added and fetched with QFETCH.
Q_DECLARE_METATYPE(Frames)

class TestIoc : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheBindingContract()
    {
        PageRig<qIOC> rig;
        rig.store({{kSwitch, 1}}); // the mode boxes take picks
        // The leave hook drains the queue itself, so the stop frame is checked here and is gone
        // from the queue before the hook returns.
        checkBindingContract({rig.page().bindings(),
                              [&rig] { rig.enter(); },
                              [&rig] {
                                  // Besides the bindings, the page stops its own IOC stream on every leave.
                                  rig.leave();
                                  const std::vector<Frame> queued = rig.takeQueued();
                                  QVERIFY2(queued == stream(false), qPrintable(describe(queued)));
                              },
                              [&rig] { rig.page().tickPage(); },
                              {}},
                             rig);
    }

    void userActionsQueueTheirFrames_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("iocOn");
        QTest::addColumn<Frames>("expectedFrames");
        QTest::newRow("enter, IOC off: the three reads") << "enter" << false << Frames([] { return enterReads(); });
        QTest::newRow("enter, IOC on: the reads, then the stream") << "enter" << true << Frames([] {
            return concat({enterReads(), stream(true)});
        });
        QTest::newRow("leave, IOC off") << "leave" << false << Frames([] { return stream(false); });
        QTest::newRow("leave, IOC on") << "leave" << true << Frames([] { return stream(false); });
        // The item index is not the mode: in box 1, item 0 writes 1 (Course Lock) and item 1
        // writes 2 (POI); in box 2, item 0 writes 2 (POI) and item 1 writes 3 (Home Lock).
        QTest::newRow("position 1: POI") << "Mode1 1" << true << Frames([] {
            return std::vector<Frame>{write({{kMode1, 2}})};
        });
        QTest::newRow("position 1: Course Lock") << "Mode1 0" << true << Frames([] {
            return std::vector<Frame>{write({{kMode1, 1}})};
        });
        QTest::newRow("position 2: Home Lock") << "Mode2 1" << true << Frames([] {
            return std::vector<Frame>{write({{kMode2, 3}})};
        });
        QTest::newRow("position 2: POI") << "Mode2 0" << true << Frames([] {
            return std::vector<Frame>{write({{kMode2, 2}})};
        });
        // The position 0 box has only its one item, and picking it queues nothing.
        QTest::newRow("position 0 is always off") << "Mode0 0" << true << Frames([] { return std::vector<Frame>{}; });
        QTest::newRow("switch checked") << "switch" << false << Frames([] {
            return std::vector<Frame>{write({{kSwitch, 1}})};
        });
        QTest::newRow("switch unchecked") << "switch" << true << Frames([] {
            return std::vector<Frame>{write({{kSwitch, 0}})};
        });
        // The dialog hook captures the stop frame, so this row shows the stop comes before the
        // dialog and the reads and restart after it.
        QTest::newRow("channel map: stop, dialog, reads, stream") << "channelmap" << true << Frames([] {
            return concat({stream(false), enterReads(), stream(true)});
        });
    }
    void userActionsQueueTheirFrames()
    {
        QFETCH(QString, action);
        QFETCH(bool, iocOn);
        QFETCH(Frames, expectedFrames);
        StubMainFrame window;
        PageRig<qIOC> rig;
        qIOC& page = rig.page();
        // Switch set from the row, box 1 showing Course Lock and box 2 POI; draining the queue
        // afterwards leaves only what the action itself queues.
        rig.store({{kSwitch, iocOn ? 1 : 0}, {kMode1, 1}, {kMode2, 2}});
        rig.takeQueued();
        QCOMPARE(page.iocIsEnabled(), iocOn);

        std::vector<Frame> duringDialog;
        // Runs while the dialog would be open, taking whatever was queued before it; for every
        // other action it stays empty.
        window.onChannelMapDialog = [&] { duringDialog = rig.takeQueued(); };
        if (action == "enter") {
            // Entering is tested from the left state, and the stop frame that leaving queues is
            // drained first.
            rig.leave();
            rig.takeQueued();
            rig.enter();
        } else if (action == "leave") {
            rig.leave();
        } else if (action.startsWith("Mode")) {
            // An action such as "Mode1 0" names the box in its first word and the item in its
            // second.
            auto* box = child<QComboBox>(page, qPrintable(action.section(' ', 0, 0)));
            const int shown = box->currentIndex();
            pick(box, action.section(' ', 1).toInt());
            // The box keeps the controller's mode until the echo.
            QCOMPARE(box->currentIndex(), shown);
        } else if (action == "switch") {
            auto* group = child<QGroupBox>(page, "gb_IOC");
            // Emits the toggled state, as a user's click on the checkable group would.
            emit group->clicked(!group->isChecked());
        } else if (action == "channelmap") {
            child<QPushButton>(page, "CH_IOC")->click();
            QCOMPARE(window.channelMapRuns, 1);
            QVERIFY2(duringDialog == stream(false), qPrintable(describe(duringDialog)));
        }
        // The frames taken during the dialog come first, so the whole sequence is compared in the
        // order it was queued.
        const std::vector<Frame> queued = concat({duringDialog, rig.takeQueued()});
        QVERIFY2(queued == expectedFrames(), qPrintable(describe(queued)));
    }

    // A mode box shows the item of the reported mode; a mode it does not offer leaves it on its item.
    void reportedModesSetTheBoxes_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("reported");
        QTest::addColumn<QString>("shown");
        QTest::newRow("position 1: 1") << "Mode1" << 1 << "Course Lock";
        QTest::newRow("position 1: 2") << "Mode1" << 2 << "POI";
        QTest::newRow("position 1: 3 is not offered") << "Mode1" << 3 << "POI";
        QTest::newRow("position 1: 0 is not offered") << "Mode1" << 0 << "POI";
        QTest::newRow("position 2: 2") << "Mode2" << 2 << "POI";
        QTest::newRow("position 2: 3") << "Mode2" << 3 << "Home Lock";
        QTest::newRow("position 2: 1 is not offered") << "Mode2" << 1 << "Home Lock";
        QTest::newRow("position 2: 255 is not offered") << "Mode2" << 255 << "Home Lock";
    }
    void reportedModesSetTheBoxes()
    {
        QFETCH(QString, box);
        QFETCH(int, reported);
        QFETCH(QString, shown);
        PageRig<qIOC> rig;
        qIOC& page = rig.page();
        const std::string name = box == "Mode1" ? kMode1 : kMode2;
        // The box first shows POI in box 1 (mode 2) or Home Lock in box 2 (mode 3); a mode it does
        // not offer leaves it there, which is why reporting 3 or 0 to box 1 still shows POI.
        rig.store({{name, box == "Mode1" ? 2 : 3}});
        rig.takeQueued();
        rig.store({{name, reported}});
        QCOMPARE(child<QComboBox>(page, qPrintable(box))->currentText(), shown);
        QVERIFY(rig.takeQueued().empty()); // a report is never written back
    }

    void theSwitchFollowsItsReports_data()
    {
        QTest::addColumn<int>("reported");
        QTest::addColumn<bool>("on");
        QTest::newRow("1") << 1 << true;
        QTest::newRow("0") << 0 << false;
        QTest::newRow("any other value is on") << 9 << true;
    }
    void theSwitchFollowsItsReports()
    {
        QFETCH(int, reported);
        QFETCH(bool, on);
        PageRig<qIOC> rig;
        qIOC& page = rig.page();
        // The opposite state goes first so the second report is a real change: for 9, the switch
        // goes from 0 to 9.
        rig.store({{kSwitch, on ? 0 : 1}});
        rig.store({{kSwitch, reported}});
        QCOMPARE(page.iocIsEnabled(), on);
        QCOMPARE(child<QGroupBox>(page, "gb_IOC")->isChecked(), on);
        // The channel button, the slider and both mode boxes are enabled exactly when IOC is on.
        for (const char* name : {"CH_IOC", "slider_IOC", "Mode1", "Mode2"})
            QVERIFY2(child<QWidget>(page, name)->isEnabled() == on, name);
        // The position 0 box stays disabled whatever the switch says.
        QVERIFY(!child<QWidget>(page, "Mode0")->isEnabled());
    }

    // A switch report streams only while the page is entered (not while left, nor under the channel-map dialog).
    void aSwitchReportStreamsOnlyWhileEntered_data() { addSwitchReportRows(); }
    void aSwitchReportStreamsOnlyWhileEntered()
    {
        // The scenario gets the switch and channel names, the channel-map button, how to report
        // the switch and how to read the page's IOC state back.
        checkSwitchReportStreams<qIOC>({kSwitch, kChannel, "CH_IOC",
                                        [](PageRig<qIOC>& rig, int on) {
                                            rig.store({{kSwitch, on}});
                                        },
                                        [](const qIOC& page) { return page.iocIsEnabled(); }});
    }

    // With IOC on, the live value lights the box of the position whose band holds it, both ends excluded.
    void switchBandsLightTheirBox_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("lit"); // the position, -1 none
        // Bands: -14000 < v < -5000 lights position 0, -3000 < v < 3000 position 1, 5000 < v <
        // 14000 position 2; -5000 to -3000 and 3000 to 5000 light none, as do the limits
        // themselves.
        const std::pair<int, int> cases[] = {{-14000, -1}, {-13999, 0}, {-6000, 0}, {-5001, 0}, {-5000, -1},
                                             {-4000, -1},  {-3000, -1}, {-2999, 1}, {0, 1},     {2999, 1},
                                             {3000, -1},   {4000, -1},  {5000, -1}, {5001, 2},  {6000, 2},
                                             {13999, 2},   {14000, -1}};
        for (const auto& [value, lit] : cases)
            QTest::addRow("%d", value) << value << lit;
    }
    void switchBandsLightTheirBox()
    {
        QFETCH(int, value);
        QFETCH(int, lit);
        PageRig<qIOC> rig;
        qIOC& page = rig.page();
        QComboBox* boxes[] = {child<QComboBox>(page, "Mode0"), child<QComboBox>(page, "Mode1"),
                              child<QComboBox>(page, "Mode2")};
        // Returns the index of the one box with the lit sheet (text 43), -1 when none is lit, -3
        // when more than one is, and -2 as soon as a box has neither the lit nor the plain sheet
        // (text 42).
        const auto litBox = [&] {
            int found = -1;
            for (int i = 0; i < 3; ++i) {
                if (boxes[i]->styleSheet() == rig.resources.text(43))
                    found = found == -1 ? i : -3;
                else if (boxes[i]->styleSheet() != rig.resources.text(42))
                    return -2; // neither look
            }
            return found;
        };
        // The slider and the lit box are checked only after a tick.
        rig.store({{kSwitch, 1}, {kChannel, value}});
        page.tickPage();
        QCOMPARE(child<QSlider>(page, "slider_IOC")->value(), value);
        QCOMPARE(litBox(), lit);

        // With IOC off the slider still follows, and no box is lit.
        rig.store({{kSwitch, 0}, {kChannel, value}});
        page.tickPage();
        QCOMPARE(child<QSlider>(page, "slider_IOC")->value(), value);
        QCOMPARE(litBox(), -1);
    }

    void theWheelNeverPicksAMode()
    {
        PageRig<qIOC> rig;
        qIOC& page = rig.page();
        rig.store({{kSwitch, 1}, {kMode1, 1}, {kMode2, 2}});
        rig.takeQueued();
        for (const char* name : {"Mode0", "Mode1", "Mode2"}) {
            auto* box = child<QComboBox>(page, name);
            const int shown = box->currentIndex();
            // One wheel notch down (angle delta -120) at a point inside the box.
            QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(box, &wheel);
            QCOMPARE(box->currentIndex(), shown);
        }
        // The wheel queued no write for any box either.
        QVERIFY(rig.takeQueued().empty());
    }

    void formAsTheContainerShowsIt()
    {
        PageRig<qIOC> rig;
        qIOC& page = rig.page();
        QCOMPARE(page.whatsThis(), QStringLiteral("IOC"));
        // The container holds this page at its third slot, index 2.
        QCOMPARE(rig.container().subPage(2), static_cast<qPageTemplate*>(&page));
        auto* button = child<QPushButton>(page, "CH_IOC");
        QCOMPARE(button->whatsThis(), QStringLiteral("channelmap_btn"));
        QCOMPARE(button->toolTip(), rig.resources.text(192));
        QCOMPARE(child<QComboBox>(page, "Mode0")->count(), 1);
        QCOMPARE(child<QWidget>(page, "label_left")->styleSheet(), rig.resources.text(40));
        // Both widgets must lie wholly within a 594 by 396 area from the page's top left.
        const QRect area(0, 0, 594, 396);
        for (const char* name : {"gb_IOC", "label_tip"})
            QVERIFY2(area.contains(child<QWidget>(page, name)->geometry()), name);
        // Every widget that carries a whatsThis key must find tip text for it in the container.
        for (QWidget* w : page.findChildren<QWidget*>()) {
            if (!w->whatsThis().isEmpty())
                QVERIFY2(!rig.container().tipText(w->whatsThis()).isEmpty(), qPrintable(w->whatsThis()));
        }
    }
};

QTEST_MAIN(TestIoc)
#include "test_ioc.moc"
