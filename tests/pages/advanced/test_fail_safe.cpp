// The failsafe page in the advanced container: its binding table, the frames each user action and the page's life
// queue, the options and the switch shown from reported values, the Standby and Start bands, the marking of the
// altitude box, the altitude box left out while it has no controller value, a typed altitude given up for Go Home's
// own, and the go-home stream that a report starts only while the page is entered.
#include "pages/advanced/fail_safe.h"
#include "tests/kit/binding_contract.h"
#include "tests/kit/page_rig.h"
#include "tests/kit/stdout_capture.h"
#include "tests/kit/stub_main_frame.h"
#include "tests/kit/switch_report_scenario.h"
#include "widgets/page_bindings.h"
#include "widgets/zud_spin_box.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>

#include <functional>

using namespace testkit;

namespace {

const char* const kProtection = "g_config.advanced_function.fail_safe_protection_enabled_0";
const char* const kSwitch = "g_config.advanced_function.one_key_go_home_enabled_0";
const char* const kAction = "g_config.fail_safe.protect_action_0";
const char* const kMethod = "g_config.go_home.go_home_method_0";
const char* const kAltitude = "g_config.go_home.fixed_go_home_altitude_0";
const char* const kChannel = "g_real.input.channel[COMMAND_GO_HOME]_0";

std::vector<Frame> enterReads()
{
    return {read({kProtection, kSwitch, kAction, kMethod, kAltitude})};
}
std::vector<Frame> stream(bool on)
{
    return pushChannel0({kChannel}, on);
}

template <class W>
W* child(qFailSafe& page, const char* name)
{
    W* w = page.findChild<W*>(QLatin1String(name));
    Q_ASSERT(w != nullptr);
    return w;
}

// Enter in the box, as the user commits a typed altitude.
void commitAltitude(qFailSafe& page, int metres)
{
    auto* box = child<ZudSpinBox>(page, "gohomespinbox");
    box->setValue(metres);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Return);
}

// Whether the label shows the picture at path as its background.
bool showsPicture(QLabel* label, const QString& path)
{
    const QImage shown = label->palette().brush(label->backgroundRole()).texture().toImage();
    return !shown.isNull() && shown == QImage(path).convertToFormat(shown.format());
}

struct Controller
{
    long long switchOn = 0;
    long long action = 0;
    long long method = 0;
    long long altitude = 80;
};

// The page with the controller's values reported, entered, and its queue emptied.
void report(PageRig<qFailSafe>& rig, const Controller& c)
{
    rig.store(
        {{kProtection, 0}, {kSwitch, c.switchOn}, {kAction, c.action}, {kMethod, c.method}, {kAltitude, c.altitude}});
    rig.takeQueued();
}

// Frames built when the row runs: they need the rig's parameter table.
using Frames = std::function<std::vector<Frame>()>;

} // namespace

Q_DECLARE_METATYPE(Frames)

class TestFailSafe : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheBindingContract()
    {
        PageRig<qFailSafe> rig;
        // Alt Go-Home reported: the altitude box takes Enter.
        rig.store({{kAction, 2}, {kMethod, 1}});
        checkBindingContract({rig.page().bindings(),
                              [&rig] { rig.enter(); },
                              [&rig] {
                                  // Besides the bindings, the page stops its own go-home stream on every leave.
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
        QTest::addColumn<bool>("switchOn");
        QTest::addColumn<Frames>("expectedFrames");
        QTest::newRow("enter, switch off: the five reads") << "enter" << false << Frames([] { return enterReads(); });
        QTest::newRow("enter, switch on: the reads, then the stream") << "enter" << true << Frames([] {
            return concat({enterReads(), stream(true)});
        });
        QTest::newRow("leave, switch off: the stream stops")
            << "leave" << false << Frames([] { return stream(false); });
        QTest::newRow("leave, switch on") << "leave" << true << Frames([] { return stream(false); });
        QTest::newRow("Hover: the action only") << "hover" << false << Frames([] {
            return std::vector<Frame>{write({{kAction, 0}})};
        });
        QTest::newRow("Go-Home: altitude 20 whatever the box shows") << "gohome" << false << Frames([] {
            return std::vector<Frame>{write({{kAction, 2}}), write({{kMethod, 0}}), write({{kAltitude, 20}})};
        });
        QTest::newRow("Alt Go-Home: the box's altitude") << "altgohome" << false << Frames([] {
            return std::vector<Frame>{write({{kAction, 2}}), write({{kMethod, 1}}), write({{kAltitude, 80}})};
        });
        QTest::newRow("Enter in the box: the choice, then the typed altitude") << "typed 150" << false << Frames([] {
            return std::vector<Frame>{write({{kAction, 2}}), write({{kMethod, 1}}), write({{kAltitude, 150}})};
        });
        QTest::newRow("switch checked") << "switch" << false << Frames([] {
            return std::vector<Frame>{write({{kSwitch, 1}})};
        });
        QTest::newRow("switch unchecked") << "switch" << true << Frames([] {
            return std::vector<Frame>{write({{kSwitch, 0}})};
        });
        QTest::newRow("channel map, switch on: stop, dialog, reads, stream") << "channelmap" << true << Frames([] {
            return concat({stream(false), enterReads(), stream(true)});
        });
    }
    void userActionsQueueTheirFrames()
    {
        QFETCH(QString, action);
        QFETCH(bool, switchOn);
        QFETCH(Frames, expectedFrames);
        StubMainFrame window;
        PageRig<qFailSafe> rig;
        qFailSafe& page = rig.page();
        report(rig, {.switchOn = switchOn, .action = 2, .method = 1, .altitude = 80});
        QCOMPARE(page.goHomeSwitchIsOn(), switchOn);

        std::vector<Frame> duringDialog{{}};
        window.onChannelMapDialog = [&] { duringDialog = rig.takeQueued(); };
        if (action == "enter") {
            rig.leave();
            rig.takeQueued();
            rig.enter();
        } else if (action == "leave") {
            rig.leave();
        } else if (action == "hover") {
            child<QRadioButton>(page, "RB_HOVER")->click();
        } else if (action == "gohome") {
            child<ZudSpinBox>(page, "gohomespinbox")->setValue(300);
            child<QRadioButton>(page, "RB_GOHOME")->click();
        } else if (action == "altgohome") {
            child<QRadioButton>(page, "RB_GOHOME_Alt")->click();
        } else if (action.startsWith("typed")) {
            commitAltitude(page, action.section(' ', 1).toInt());
        } else if (action == "switch") {
            auto* group = child<QGroupBox>(page, "gbGohomeStatus");
            emit group->clicked(!group->isChecked());
        } else if (action == "channelmap") {
            child<QPushButton>(page, "CH_GoHome")->click();
            QCOMPARE(window.channelMapRuns, 1);
        }
        std::vector<Frame> queued = rig.takeQueued();
        if (action == "channelmap") {
            // Nothing of the page's once the dialog runs: its own stream has stopped before.
            QVERIFY2(duringDialog == stream(false), qPrintable(describe(duringDialog)));
            queued = concat({duringDialog, queued});
        }
        QVERIFY2(queued == expectedFrames(), qPrintable(describe(queued)));
    }

    // No placeholder reaches the controller: before the altitude has come since the link came up, a choice that
    // carries it writes the action and the method, leaves the altitude out with one log line and reads it.
    void anAltitudeWithoutControllerValueIsLeftOut_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("olderSession");
        QTest::newRow("Alt Go-Home clicked, never a value") << "altgohome" << false;
        QTest::newRow("Alt Go-Home clicked, an older session's value") << "altgohome" << true;
        QTest::newRow("Enter in the box, never a value") << "typed" << false;
        QTest::newRow("Enter in the box, an older session's value") << "typed" << true;
    }
    void anAltitudeWithoutControllerValueIsLeftOut()
    {
        QFETCH(QString, action);
        QFETCH(bool, olderSession);
        PageRig<qFailSafe> rig;
        qFailSafe& page = rig.page();
        if (olderSession)
            rig.store({{kAltitude, 70}});
        rig.link.injectOpened();
        rig.store({{kAction, 2}, {kMethod, 1}});
        rig.takeQueued();
        StdoutCapture capture;
        if (action == "typed")
            commitAltitude(page, 150);
        else
            child<QRadioButton>(page, "RB_GOHOME_Alt")->click();
        const QString log = capture.finish();
        const std::vector<Frame> queued = rig.takeQueued();
        const std::vector<Frame> expected = {write({{kAction, 2}}), write({{kMethod, 1}}), read({kAltitude})};
        QVERIFY2(queued == expected, qPrintable(describe(queued)));
        QCOMPARE(log.count(QString::fromLatin1(kAltitude)), 1);

        // Once the controller has sent it, the number typed is written as it was meant, with no second Enter; the
        // click writes the controller's altitude.
        rig.answerAll();
        rig.store({{kAltitude, 60}});
        QTRY_VERIFY(child<ZudSpinBox>(page, "gohomespinbox")->acceptsEnter()); // one Enter in 300 ms
        if (action == "typed") {
            QCOMPARE(valuesWritten(rig.takeQueued(), kAltitude), std::vector<long long>{150});
            return;
        }
        rig.takeQueued();
        child<QRadioButton>(page, "RB_GOHOME_Alt")->click();
        QCOMPARE(valuesWritten(rig.takeQueued(), kAltitude), std::vector<long long>{60});
    }

    void reportedOptionsSetRadiosBoxAndPicture_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("checked");
        QTest::addColumn<bool>("boxEnabled");
        QTest::addColumn<int>("pictureSlot");
        QTest::newRow("hover") << 0 << 1 << "RB_HOVER" << false << 11;
        QTest::newRow("go home") << 2 << 0 << "RB_GOHOME" << false << 12;
        QTest::newRow("go home at altitude") << 2 << 1 << "RB_GOHOME_Alt" << true << 13;
        // Outside the choices: what was shown stays (go home, from the start of each row).
        QTest::newRow("action 1") << 1 << 1 << "RB_GOHOME" << false << 12;
        QTest::newRow("action 2, method 2") << 2 << 2 << "RB_GOHOME" << false << 12;
        QTest::newRow("action 255") << 255 << 0 << "RB_GOHOME" << false << 12;
    }
    void reportedOptionsSetRadiosBoxAndPicture()
    {
        QFETCH(int, action);
        QFETCH(int, method);
        QFETCH(QString, checked);
        QFETCH(bool, boxEnabled);
        QFETCH(int, pictureSlot);
        PageRig<qFailSafe> rig;
        qFailSafe& page = rig.page();
        report(rig, {.action = 2, .method = 0, .altitude = 120});
        rig.store({{kAction, action}, {kMethod, method}});
        for (const char* radio : {"RB_HOVER", "RB_GOHOME", "RB_GOHOME_Alt"})
            QCOMPARE(child<QRadioButton>(page, radio)->isChecked(), checked == QLatin1String(radio));
        QCOMPARE(child<ZudSpinBox>(page, "gohomespinbox")->isEnabled(), boxEnabled);
        QCOMPARE(child<ZudSpinBox>(page, "gohomespinbox")->value(), 120);
        auto* picture = child<QLabel>(page, "label_fs");
        QVERIFY(showsPicture(picture, rig.resources.text(pictureSlot)));
        QCOMPARE(picture->size(), QImage(rig.resources.text(pictureSlot)).size());
        QVERIFY(rig.takeQueued().empty()); // a report is never written back

        // The mouse over another option shows its picture; leaving it shows the reported option's again.
        auto* hover = child<QRadioButton>(page, "RB_HOVER");
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(hover, &enter);
        QVERIFY(showsPicture(picture, rig.resources.text(11)));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(hover, &leave);
        QVERIFY(showsPicture(picture, rig.resources.text(pictureSlot)));
    }

    void theSwitchFollowsItsReports_data()
    {
        QTest::addColumn<int>("reported");
        QTest::addColumn<bool>("on");
        QTest::newRow("1") << 1 << true;
        QTest::newRow("0") << 0 << false;
        QTest::newRow("any other value is on") << 7 << true;
    }
    void theSwitchFollowsItsReports()
    {
        QFETCH(int, reported);
        QFETCH(bool, on);
        PageRig<qFailSafe> rig;
        qFailSafe& page = rig.page();
        rig.store({{kSwitch, on ? 0 : 1}});
        rig.store({{kSwitch, reported}});
        QCOMPARE(page.goHomeSwitchIsOn(), on);
        QCOMPARE(child<QGroupBox>(page, "gbGohomeStatus")->isChecked(), on);
        for (const char* name : {"widget_GoHomeSwitch", "slider_gh", "CH_GoHome"})
            QVERIFY2(child<QWidget>(page, name)->isEnabled() == on, name);
    }

    // A switch report streams only while the page is entered (not while left, nor under the channel-map dialog).
    void aSwitchReportStreamsOnlyWhileEntered_data() { addSwitchReportRows(); }
    void aSwitchReportStreamsOnlyWhileEntered()
    {
        checkSwitchReportStreams<qFailSafe>({kSwitch, kChannel, "CH_GoHome",
                                             [](PageRig<qFailSafe>& rig, int on) { report(rig, {.switchOn = on}); },
                                             [](const qFailSafe& page) { return page.goHomeSwitchIsOn(); }});
    }

    // The live value lights Standby or Start when it lies strictly inside the position's band.
    void switchBandsLightTheirLabel_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("lit"); // 0 Standby, 1 Start, -1 none
        const std::pair<int, int> cases[] = {{-14000, -1}, {-13999, 0}, {-8000, 0}, {-1501, 0}, {-1500, -1},
                                             {0, -1},      {1500, -1},  {1501, 1},  {13999, 1}, {14000, -1}};
        for (const auto& [value, lit] : cases)
            QTest::addRow("%d", value) << value << lit;
    }
    void switchBandsLightTheirLabel()
    {
        QFETCH(int, value);
        QFETCH(int, lit);
        PageRig<qFailSafe> rig;
        qFailSafe& page = rig.page();
        QLabel* labels[] = {child<QLabel>(page, "label_standby"), child<QLabel>(page, "label_start")};
        const auto litLabel = [&] {
            for (int i = 0; i < 2; ++i) {
                if (labels[i]->styleSheet() == rig.resources.text(41))
                    return i;
                if (labels[i]->styleSheet() != rig.resources.text(40))
                    return -2; // neither look
            }
            return -1;
        };
        rig.store({{kSwitch, 1}, {kChannel, value}});
        page.tickPage();
        QCOMPARE(child<QSlider>(page, "slider_gh")->value(), value);
        QCOMPARE(litLabel(), lit);

        // With the switch off the slider still follows, and nothing is lit.
        rig.store({{kSwitch, 0}, {kChannel, value}});
        page.tickPage();
        QCOMPARE(child<QSlider>(page, "slider_gh")->value(), value);
        QCOMPARE(litLabel(), -1);
    }

    // Each tick marks the altitude box red and shows the tip while it differs from the controller's altitude. A number
    // typed and not written stays over the values arriving, also after the controller had it. The box takes a number
    // only with go-home at an altitude chosen (2, 1): otherwise it is disabled and shows the controller's.
    void markingAndTipPerTick()
    {
        PageRig<qFailSafe> rig;
        qFailSafe& page = rig.page();
        rig.store({{kAction, 2}, {kMethod, 1}});
        auto* box = child<ZudSpinBox>(page, "gohomespinbox");
        QVERIFY(box->isEnabled());
        auto* tip = child<QLabel>(page, "label_tip");
        QCOMPARE(tip->text(), rig.resources.text(161));
        struct Step
        {
            int typed;  // -1: no typing
            int stored; // -1: nothing arrives
            bool differs;
        };
        const Step steps[] = {{-1, 100, false}, {150, -1, true}, {-1, -1, true}, {-1, 150, false}, {-1, 90, true}};
        for (const Step& step : steps) {
            if (step.typed >= 0)
                box->setValue(step.typed);
            if (step.stored >= 0)
                rig.store({{kAltitude, step.stored}});
            page.tickPage();
            QCOMPARE(box->styleSheet(), rig.resources.text(step.differs ? 97 : 98));
            QCOMPARE(tip->isHidden(), !step.differs);
        }
        QCOMPARE(box->value(), 150);
    }

    // Go Home flies at the page's own altitude, written with the choice: the altitude box gives up a number typed and
    // not written at once, shows the controller's altitude, and then the one the page wrote.
    void goHomeGivesUpATypedAltitude()
    {
        PageRig<qFailSafe> rig;
        qFailSafe& page = rig.page();
        report(rig, {0, 2, 1, 80});
        auto* box = child<ZudSpinBox>(page, "gohomespinbox");
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("50"));
        page.tickPage();
        QCOMPARE(box->styleSheet(), rig.resources.text(97));
        child<QRadioButton>(page, "RB_GOHOME")->click();
        QCOMPARE(box->value(), 80);
        QCOMPARE(box->styleSheet(), rig.resources.text(98));
        rig.answerAll();
        QCOMPARE(box->value(), 20);
        QVERIFY(!box->isEnabled());
    }

    void formAsTheContainerShowsIt()
    {
        PageRig<qFailSafe> rig;
        qFailSafe& page = rig.page();
        QCOMPARE(page.whatsThis(), QStringLiteral("FailSafe"));
        QCOMPARE(rig.container().subPage(1), static_cast<qPageTemplate*>(&page));
        auto* button = child<QPushButton>(page, "CH_GoHome");
        QCOMPARE(button->whatsThis(), QStringLiteral("channelmap_btn"));
        QCOMPARE(button->toolTip(), rig.resources.text(192));
        auto* box = child<ZudSpinBox>(page, "gohomespinbox");
        QCOMPARE(box->minimum(), 20);
        QCOMPARE(box->maximum(), 500);
        QCOMPARE(box->suffix(), QStringLiteral(" m"));
        const QRect area(0, 0, 594, 396);
        for (const char* name : {"groupBox_2", "label_fs", "gbGohomeStatus", "label_tip"})
            QVERIFY2(area.contains(child<QWidget>(page, name)->geometry()), name);
        for (QWidget* w : page.findChildren<QWidget*>()) {
            if (!w->whatsThis().isEmpty())
                QVERIFY2(!rig.container().tipText(w->whatsThis()).isEmpty(), qPrintable(w->whatsThis()));
        }
    }
};

QTEST_MAIN(TestFailSafe)
#include "test_fail_safe.moc"
