// The summary page in its container on the kit's rig: its rows kept to the binding contract (entering reads
// nothing); the frames of enter, leave and the channel map; the summary fields from arriving values; the failsafe
// text; link loss; the help link; the six gains written together and refused before the controller reported them;
// knob choices and the knob buttons' and effective gains' texts.
#include "core/app_model.h"
#include "pages/info/main_page.h"
#include "params/value_cache.h"
#include "tests/kit/binding_contract.h"
#include "tests/kit/dialog_steps.h"
#include "tests/kit/page_rig.h"
#include "tests/kit/stdout_capture.h"
#include "tests/kit/stub_main_frame.h"
#include "ui/resources_table.h"
#include "ui/slider_style.h"
#include "widgets/page_bindings.h"
#include "widgets/zud_spin_box.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <QTextDocument>

#include <algorithm>

using namespace testkit;

namespace {

// The knob bits mask; the rows below show each gain's bit: basic pitch 0x01, basic roll 0x02,
// attitude vertical 0x08, attitude pitch 0x10, attitude roll 0x20.
const std::string kBits = "g_config.knob.enabled_bits_0";
// In the order they are written.
const std::vector<std::string> kGains = {"g_config.control.basic_pitch_0", "g_config.control.basic_roll_0",
                                         "g_config.control.basic_tail_0",  "g_config.control.atti_pitch_0",
                                         "g_config.control.atti_roll_0",   "g_config.control.atti_vertical_0"};
const std::vector<std::string> kBoxes = {"SB_basic_pitch_3", "SB_basic_roll_3", "SB_basic_yaw_3",
                                         "SB_atti_pitch_3",  "SB_atti_roll_3",  "SB_atti_v_3"};
// The twelve streamed values in the order pushChannel0 receives them: five stick channels, six
// knob scales and the battery voltage; the expected enter and leave frames depend on this order.
const std::vector<std::string> kStreamed = {
    "g_real.input.channel[COMMAND_AILERON]_0",  "g_real.input.channel[COMMAND_ELEVATOR]_0",
    "g_real.input.channel[COMMAND_THROTTLE]_0", "g_real.input.channel[COMMAND_RUDDER]_0",
    "g_real.input.channel[COMMAND_MODE]_0",     "g_real.knob.scales[KNOB_BASIC_PITCH]_0",
    "g_real.knob.scales[KNOB_BASIC_ROLL]_0",    "g_real.knob.scales[KNOB_BASIC_TAIL]_0",
    "g_real.knob.scales[KNOB_ATTI_VERTICAL]_0", "g_real.knob.scales[KNOB_ATTI_PITCH]_0",
    "g_real.knob.scales[KNOB_ATTI_ROLL]_0",     "g_real.status.main_battery_voltage_0"};
// The labels that show "--" while the link is down.
const char* const kLinkLabels[] = {"label_fs_method",       "label_idle_speed",     "label_ioc",
                                   "label_Mount_Dir",       "label_Receiver_Type",  "label_voltage_level_1",
                                   "label_voltage_level_2", "label_voltage_switch", "label_gh_switch",
                                   "label_Aircraft_Type",   "label_cur_voltage",    "label_gimbal"};

// Builds a knob's channel parameter name; for example, channelOf("ATTI_PITCH") gives
// "g_config.knob.control_channel[KNOB_ATTI_PITCH]_0", the record a knob choice writes after the
// bits.
std::string channelOf(const std::string& knob)
{
    return "g_config.knob.control_channel[KNOB_" + knob + "]_0";
}
// Builds a knob's live scale name in the same way; scaleOf("ATTI_PITCH") gives
// "g_real.knob.scales[KNOB_ATTI_PITCH]_0", which the knob text rows store.
std::string scaleOf(const std::string& knob)
{
    return "g_real.knob.scales[KNOB_" + knob + "]_0";
}

// The frames expected when the page starts (true) or stops (false) streaming kStreamed on channel
// 0, built by the kit so that tests compare against whole frames rather than single records.
std::vector<Frame> liveStream(bool on)
{
    return pushChannel0(kStreamed, on);
}

// Counts the paint events of a widget and its children.
class PaintCounter : public QObject
{
public:
    // Watches the root and every descendant that exists at construction; widgets created later are
    // not counted.
    explicit PaintCounter(QWidget* root)
    {
        root->installEventFilter(this);
        for (QWidget* child : root->findChildren<QWidget*>())
            child->installEventFilter(this);
    }
    // A set, so a widget painted several times in one tick counts once, and unnamed widgets all
    // collapse into one empty name.
    QSet<QString> painted; // object names
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted.insert(watched->objectName());
        // Returning false lets the paint go ahead, so counting never suppresses drawing.
        return false;
    }
};

// A new session: the values earlier tests left in the cache are no longer reported since the link came up.
struct FreshLink
{
    // The first member of Rig, so the session is marked open before the stub frame and the page
    // rig are built, since members are constructed in declaration order.
    FreshLink() { opu::GlobalDataCache::instance()->markLinkOpened(); }
};

// Each test builds its own Rig, and the page rig enters the page on construction, as the first
// frames compared in enterLeaveAndChannelMapFrames show.
struct Rig
{
    FreshLink fresh;
    StubMainFrame main;
    PageRig<qMainPage> rig;

    qMainPage& page() { return rig.page(); }
    template <class W>
    W* child(const std::string& name)
    {
        // Searches the whole page by object name; qFatal stops the run, so a renamed widget fails
        // at once instead of dereferencing null.
        W* widget = page().findChild<W*>(QString::fromStdString(name));
        if (widget == nullptr)
            qFatal("no widget %s", name.c_str());
        return widget;
    }
    QString text(const std::string& label) { return child<QLabel>(label)->text(); }
    ZudSpinBox* box(const std::string& name) { return child<ZudSpinBox>(name); }
    // Stores all six gains with one value in a single store, as if the controller had reported
    // each of them since the link came up; a commit is refused without that.
    void reportGains(long long value)
    {
        Records records;
        for (const std::string& name : kGains)
            records.emplace_back(name, value);
        rig.store(records);
    }
};

} // namespace

// Each private slot is one Qt test; a slot ending in _data supplies the rows its namesake fetches,
// and every row gets a fresh Rig.
class TestMainPage : public QObject
{
    Q_OBJECT

private slots:
    // Hands the page's bindings and its enter, leave and tick calls to the kit's contract check,
    // which runs them against the same rig.
    void keepsTheBindingContract()
    {
        Rig r;
        checkBindingContract({r.page().bindings(),
                              [&r] { r.page().enterPage(); },
                              [&r] { r.page().leavePage(); },
                              [&r] { r.page().tickPage(); },
                              {},
                              false},
                             r.rig);
    }

    // Enter streams the twelve at 12 from slot 0 and reads nothing; leave stops channel 0; the channel map runs
    // between a stop and a start.
    void enterLeaveAndChannelMapFrames()
    {
        Rig r;
        // The rig has already entered the page, so its first queued frames are the stream start.
        QCOMPARE(r.rig.takeQueued(), liveStream(true));
        r.rig.leave();
        QCOMPARE(r.rig.takeQueued(), liveStream(false));
        r.rig.enter();
        // Drops the frames of this second enter so that the dialog check sees only what the button
        // causes.
        r.rig.takeQueued();
        std::vector<Frame> beforeDialog;
        // The hook runs when the stub main frame opens the channel map, capturing what was queued
        // up to then; this shows that the stop precedes the dialog and that the restart follows
        // it.
        r.main.onChannelMapDialog = [&] { beforeDialog = r.rig.takeQueued(); };
        QTest::mouseClick(r.child<QPushButton>("BTN_ChannelSet"), Qt::LeftButton);
        QCOMPARE(r.main.channelMapRuns, 1);
        QCOMPARE(beforeDialog, liveStream(false));
        QCOMPARE(r.rig.takeQueued(), liveStream(true));
    }

    void initialTexts()
    {
        Rig r;
        for (const char* label : kLinkLabels) {
            // The battery reading is skipped here; before any value arrives, every other link
            // label reads "NONE".
            if (std::string(label) != "label_cur_voltage")
                QCOMPARE(r.text(label), QStringLiteral("NONE"));
        }
        QCOMPARE(r.text("label_IMU_offset_X"), QStringLiteral("0 cm"));
        QCOMPARE(r.text("label_T_value"), QStringLiteral("0"));
        QCOMPARE(r.child<QPushButton>("BTN_atti_v")->text(), QStringLiteral("100%"));
        QCOMPARE(r.box("SB_basic_pitch_3")->maximum(), 500);
        QVERIFY(r.text("label_onlinehelp").isEmpty());
        QVERIFY(!r.child<QWidget>("label_tip")->isVisible());
        // Below the page's fixed height.
        QVERIFY(r.child<QWidget>("label_battery_type")->geometry().top() >= r.page().height());
    }

    // A separator line crosses no caption's line of text (the Chinese captions fill the line's whole height).
    void separatorsCrossNoCaption()
    {
        Rig r;
        int lines = 0;
        for (QFrame* line : r.page().findChildren<QFrame*>()) {
            // Only horizontal and vertical line frames count; any other QFrame, including labels,
            // is skipped.
            if (line->frameShape() != QFrame::HLine && line->frameShape() != QFrame::VLine)
                continue;
            ++lines;
            // Only labels that share the line's parent are compared, so both geometries are in the
            // same coordinates.
            for (QLabel* label : line->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
                if (label->text().isEmpty())
                    continue;
                const QFontMetrics metrics(label->font());
                // The text box is as wide as the drawn text, clipped to the label, and one font
                // line high; comparing against the whole label would flag lines that cross only
                // empty margin.
                const QSize textSize(std::min(metrics.horizontalAdvance(label->text()), label->width()),
                                     metrics.height());
                // Places the box as the label's alignment would inside its contents rectangle,
                // then moves it into the parent's coordinates with the label's position.
                const QRect text = QStyle::alignedRect(label->layoutDirection(), label->alignment(), textSize,
                                                       label->contentsRect())
                                       .translated(label->pos());
                QVERIFY2(!line->geometry().intersects(text),
                         qPrintable(line->objectName() + QStringLiteral(" crosses ") + label->objectName()));
            }
        }
        // At least two lines must have been checked, so the test cannot pass by finding none.
        QVERIFY(lines >= 2);
    }

    // Rows of parameter, stored value, label and expected text; for example, 11100 shows as "11.1
    // V", and -12 shows as "-12 cm".
    void summaryFields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        const auto row = [](const char* tag, const char* name, int value, const char* label, const char* shown) {
            QTest::newRow(tag) << QString(name) << value << QString(label) << QString(shown);
        };
        row("receiver 1", "g_config.receiver.type_0", 1, "label_Receiver_Type", "GENERAL");
        row("receiver 5", "g_config.receiver.type_0", 5, "label_Receiver_Type", "DSM2");
        // Values outside the known choices (receiver 0 or 6, aircraft 11, mounting 4, idle 5)
        // leave the initial "NONE".
        row("receiver 0 unchanged", "g_config.receiver.type_0", 0, "label_Receiver_Type", "NONE");
        row("receiver 6 unchanged", "g_config.receiver.type_0", 6, "label_Receiver_Type", "NONE");
        row("aircraft 0", "g_config.aircraft.aircraft_type_0", 0, "label_Aircraft_Type", "Quad-rotor I");
        row("aircraft 10", "g_config.aircraft.aircraft_type_0", 10, "label_Aircraft_Type", "Customize");
        row("aircraft 11", "g_config.aircraft.aircraft_type_0", 11, "label_Aircraft_Type", "NONE");
        row("mounting 3", "g_config.imu_gps.imu_dir_0", 3, "label_Mount_Dir", "Left");
        row("mounting 4 unchanged", "g_config.imu_gps.imu_dir_0", 4, "label_Mount_Dir", "NONE");
        row("IMU x negative", "g_config.imu_gps.imu_offset_x_0", -12, "label_IMU_offset_X", "-12 cm");
        row("IMU z", "g_config.imu_gps.imu_offset_z_0", 7, "label_IMU_offset_Z", "7 cm");
        row("GPS y", "g_config.imu_gps.gps_offset_y_0", 35, "label_GPS_offset_Y", "35 cm");
        row("protection on", "g_config.advanced_function.voltage_protection_enabled_0", 1, "label_voltage_switch",
            "ON");
        row("protection off", "g_config.advanced_function.voltage_protection_enabled_0", 0, "label_voltage_switch",
            "OFF");
        row("level 1", "g_config.voltage.level_1_protect_0", 11100, "label_voltage_level_1", "11.1 V");
        row("level 2", "g_config.voltage.level_2_protect_0", 10600, "label_voltage_level_2", "10.6 V");
        row("idle 2", "g_config.engine.idle_level_0", 2, "label_idle_speed", "Recommended");
        row("idle 5 unchanged", "g_config.engine.idle_level_0", 5, "label_idle_speed", "NONE");
        row("go-home switch", "g_config.advanced_function.one_key_go_home_enabled_0", 1, "label_gh_switch", "ON");
        row("gimbal", "g_config.advanced_function.pantilt_enabled_0", 0, "label_gimbal", "OFF");
        row("IOC", "g_config.advanced_function.intelligence_orientation_enabled_0", 1, "label_ioc", "ON");
        // An unrelated parameter must not touch the IOC label.
        row("another parameter", "g_config.control.atti_p_0", 1, "label_ioc", "NONE");
    }
    void summaryFields()
    {
        QFETCH(QString, name);
        QFETCH(int, value);
        QFETCH(QString, label);
        QFETCH(QString, shown);
        Rig r;
        // One store of one record, with no tick; the summary labels follow arriving values
        // directly.
        r.rig.store({{name.toStdString(), value}});
        QCOMPARE(r.text(label.toStdString()), shown);
    }

    void failsafeText_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("tip");
        QTest::newRow("hover") << 0 << 0 << "Hover"
                               << "";
        QTest::newRow("go home") << 2 << 0 << "Go Home"
                                 << "Go Home Alt.:20 m";
        QTest::newRow("alt. go home") << 2 << 1 << "Alt. Go Home"
                                      << "Go Home Alt.:20 m";
        // A protect action of 1 keeps the text of the previous action, the "Go Home" set up by the
        // second store in failsafeText.
        QTest::newRow("landing keeps the last") << 1 << 1 << "Go Home"
                                                << "Go Home Alt.:20 m";
    }
    void failsafeText()
    {
        QFETCH(int, action);
        QFETCH(int, method);
        QFETCH(QString, shown);
        QFETCH(QString, tip);
        Rig r;
        // Stores the altitude and method 0 first, so that the tool tip reads "Go Home Alt.:20 m"
        // whenever a go-home action shows.
        r.rig.store({{"g_config.go_home.fixed_go_home_altitude_0", 20}, {"g_config.go_home.go_home_method_0", 0}});
        // A go-home action stored before the row's own gives the "last" text that the landing row
        // keeps.
        r.rig.store({{"g_config.fail_safe.protect_action_0", 2}});
        r.rig.store({{"g_config.fail_safe.protect_action_0", action}});
        // The method arrives after the action, so the text must update on either one.
        r.rig.store({{"g_config.go_home.go_home_method_0", method}});
        QCOMPARE(r.text("label_fs_method"), shown);
        QCOMPARE(r.child<QLabel>("label_fs_method")->toolTip(), tip);
    }

    // The live fields follow the cache on the tick; losing the link shows "--" in the twelve, not in the offsets, and
    // the battery's reading is shown again at the next tick, the same as before or not.
    void liveFieldsAndLinkLoss()
    {
        Rig r;
        r.rig.store({{"g_real.input.channel[COMMAND_THROTTLE]_0", -5000},
                     {"g_real.input.channel[COMMAND_MODE]_0", 20000},
                     {"g_real.status.main_battery_voltage_0", 12345},
                     {"g_config.imu_gps.gps_offset_x_0", 5}});
        // Live fields change only on the tick, not on the store.
        r.page().tickPage();
        QCOMPARE(r.text("label_T_value"), QStringLiteral("-5000"));
        QCOMPARE(r.child<QSlider>("slider_T")->value(), -5000);
        QCOMPARE(r.text("label_U_value"), QStringLiteral("20000"));
        // For a mode value of 20000, the slider stops at 14000 while the label shows the raw
        // number.
        QCOMPARE(r.child<QSlider>("slider_U")->value(), 14000);
        // For example, 12345 shows with one decimal as "12.3 V".
        QCOMPARE(r.text("label_cur_voltage"), QStringLiteral("12.3 V"));

        r.page().onConnectionChanged(false);
        for (const char* label : kLinkLabels)
            QCOMPARE(r.text(label), QStringLiteral("--"));
        // The offsets and the stick values are kept through link loss; only the twelve link labels
        // change.
        QCOMPARE(r.text("label_GPS_offset_X"), QStringLiteral("5 cm"));
        QCOMPARE(r.text("label_T_value"), QStringLiteral("-5000"));
        r.page().onConnectionChanged(true);
        // Reconnecting alone restores nothing; the labels stay "--" until values arrive.
        QCOMPARE(r.text("label_gimbal"), QStringLiteral("--"));

        r.rig.store({{"g_real.input.channel[COMMAND_THROTTLE]_0", 3000}});
        r.page().tickPage();
        QCOMPARE(r.text("label_T_value"), QStringLiteral("3000"));
        // The battery value was not stored again, yet the tick shows the cached 12345 as "12.3 V"
        // once more.
        QCOMPARE(r.text("label_cur_voltage"), QStringLiteral("12.3 V"));
        r.rig.store({{"g_real.status.main_battery_voltage_0", 11800}});
        r.page().tickPage();
        QCOMPARE(r.text("label_cur_voltage"), QStringLiteral("11.8 V"));
    }

    // The channel monitor is drawn again only where something changed: a value, or a stick entering its centre band.
    void aTickRepaintsOnlyWhatChanged()
    {
        Rig r;
        QWidget& window = r.rig.container();
        // The container must be shown and exposed, or no paint events would reach the counter.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        r.rig.store(
            {{"g_real.input.channel[COMMAND_THROTTLE]_0", -5000}, {"g_real.input.channel[COMMAND_RUDDER]_0", 0}});
        r.page().tickPage();
        // Flushes the paints of the first tick before counting starts.
        QCoreApplication::processEvents();

        PaintCounter counter(r.child<QGroupBox>("GB_Monitor"));
        r.page().tickPage();
        QCoreApplication::processEvents();
        // A tick with nothing changed must paint nothing under the monitor group box.
        QCOMPARE(counter.painted, QSet<QString>{});

        r.rig.store({{"g_real.input.channel[COMMAND_THROTTLE]_0", 3000}});
        r.page().tickPage();
        QCoreApplication::processEvents();
        QVERIFY(counter.painted.contains("slider_T"));
        QVERIFY(counter.painted.contains("label_T_value"));
        QVERIFY(!counter.painted.contains("slider_R"));

        counter.painted.clear();
        // Slider style 184 from the resources table is taken as the rudder slider's style;
        // flipping its centred flag stands for the stick entering its centre band.
        SliderStyle* rudder = qResources::instance()->sliderStyle(184);
        QVERIFY(rudder != nullptr);
        rudder->setCentered(!rudder->isCentered());
        r.page().tickPage();
        QCoreApplication::processEvents();
        QVERIFY(counter.painted.contains("slider_R"));
        QVERIFY(!counter.painted.contains("slider_T"));
        // Restores the flag, because the style comes from the shared resources instance that later
        // tests use too.
        rudder->setCentered(!rudder->isCentered());
    }

    // Only a web address makes the link, escaped; anything else, or none, hides it.
    void helpLink_data()
    {
        // An empty expected link means that the label must end up hidden.
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("link");
        QTest::newRow("http") << "http://help.example.invalid/t6"
                              << "<a href=\"http://help.example.invalid/t6\">OnLine Help</a>";
        QTest::newRow("https, escaped") << "https://help.example.invalid/?a=1&b=2"
                                        << "<a href=\"https://help.example.invalid/?a=1&amp;b=2\">OnLine Help</a>";
        QTest::newRow("markup in it") << "https://help.example.invalid/?b=\"><b>x"
                                      << "";
        QTest::newRow("javascript") << "javascript:alert(1)"
                                    << "";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void helpLink()
    {
        QFETCH(QString, address);
        QFETCH(QString, link);
        Rig r;
        qAppModel* model = qAppModel::instance();
        auto* label = r.child<QLabel>("label_onlinehelp");
        // Starts from a visible link set by a result of 0, so each row proves whether its own
        // address hides the label.
        model->value("online_help_main_url") = QStringLiteral("http://shown.example.invalid/");
        r.page().onGetAddressResult(0);
        QVERIFY(label->isVisibleTo(&r.page()));

        model->value("online_help_main_url") = address;
        // A nonzero result keeps the previous link and ignores the new address.
        r.page().onGetAddressResult(1);
        QVERIFY(label->isVisibleTo(&r.page()));
        StdoutCapture out;
        // The capture covers only the call that applies the row's address, so the log check sees
        // its message alone.
        r.page().onGetAddressResult(0);
        const QString log = out.finish();
        QCOMPARE(label->isVisibleTo(&r.page()), !link.isEmpty());
        if (!link.isEmpty()) {
            QCOMPARE(label->text(), link);
            QTextDocument tip;
            tip.setHtml(label->toolTip());
            // The tool tip is HTML; its plain text must equal the address as given.
            QCOMPARE(tip.toPlainText(), address);
        } else if (!address.isEmpty()) {
            // Only a refused, non-empty address has to be named in the log.
            QVERIFY(log.contains(QStringLiteral("Ignored online help address")));
        }
        // The model value is shared, so it is cleared for the rows and tests that follow.
        model->value("online_help_main_url").clear();
    }

    // Enter in any box writes all six in one frame, in the order basic pitch, roll, tail, attitude pitch, roll,
    // vertical.
    void commitWritesTheSixGains()
    {
        Rig r;
        r.reportGains(100);
        // Drops the frames queued so far, leaving only the commit's.
        r.rig.takeQueued();
        r.box("SB_basic_pitch_3")->setValue(120);
        r.box("SB_atti_v_3")->setValue(90);
        // Enter in a third box, whose value was not changed, commits all six; gains left alone go
        // out at their reported 100.
        QTest::keyClick(r.box("SB_atti_roll_3"), Qt::Key_Enter);
        QCOMPARE(r.rig.takeQueued(), (std::vector<Frame>{write({{kGains[0], 120},
                                                                {kGains[1], 100},
                                                                {kGains[2], 100},
                                                                {kGains[3], 100},
                                                                {kGains[4], 100},
                                                                {kGains[5], 90}})}));
    }

    // Before the controller reported every gain since the link came up: one log line, nothing written, the boxes
    // keep the typed values and stay red with the hint.
    void commitRefusedBeforeTheGainsAreKnown()
    {
        Rig r;
        // Only five gains are reported, and attitude vertical is missing, so the batch must not go
        // out.
        r.rig.store({{kGains[0], 100}, {kGains[1], 100}, {kGains[2], 100}, {kGains[3], 100}, {kGains[4], 100}});
        r.rig.takeQueued();
        r.box("SB_basic_pitch_3")->setValue(150);
        StdoutCapture out;
        QTest::keyClick(r.box("SB_basic_pitch_3"), Qt::Key_Enter);
        const QString log = out.finish();
        // No queued frame may carry command 0xA204.
        for (const Frame& frame : r.rig.takeQueued())
            QVERIFY(frame.command != 0xA204);
        QCOMPARE(log.count(QStringLiteral("Batch not written")), 1);
        // A tick after the refusal must not overwrite the typed 150 with the cached value.
        r.page().tickPage();
        QCOMPARE(r.box("SB_basic_pitch_3")->value(), 150);
        QCOMPARE(r.box("SB_basic_pitch_3")->styleSheet(), qResources::instance()->text(97));
        QVERIFY(r.child<QWidget>("label_tip")->isVisibleTo(&r.page()));
    }

    // Bits before and after a choice, and the channel written: K1 is 8, K2 is 9, K3 is 10 and K6
    // is 13; INH only clears the gain's bit and writes no channel.
    void knobChoices_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("bitsAfter");
        QTest::addColumn<QString>("knob");
        QTest::addColumn<int>("channel");
        QTest::newRow("K3 on attitude pitch") << 0x01 << "BTN_atti_pitch"
                                              << "K3" << 0x11 << "ATTI_PITCH" << 10;
        QTest::newRow("INH on basic pitch alone") << 0x11 << "BTN_basic_pitch"
                                                  << "INH" << 0x10 << "" << 0;
        QTest::newRow("K6 on attitude vertical") << 0x00 << "BTN_atti_v"
                                                 << "K6" << 0x08 << "ATTI_VERTICAL" << 13;
    }
    // Expects exactly one write frame holding the new bits, followed by the channel record when a
    // knob was chosen.
    void knobChoices()
    {
        QFETCH(int, bits);
        QFETCH(QString, button);
        QFETCH(QString, item);
        QFETCH(int, bitsAfter);
        QFETCH(QString, knob);
        QFETCH(int, channel);
        Rig r;
        r.rig.store({{kBits, bits}});
        r.rig.takeQueued();
        testkit::chooseFromMenu(r.child<QPushButton>(button.toStdString()), item);
        Records records{{kBits, bitsAfter}};
        if (!knob.isEmpty())
            records.emplace_back(channelOf(knob.toStdString()), channel);
        QCOMPARE(r.rig.takeQueued(), (std::vector<Frame>{write(records)}));
    }

    // A second choice before the first is echoed builds on the first's bits.
    void twoQuickChoicesKeepBoth()
    {
        // Neither write is echoed back, yet the second mask is 0x23, built on the 0x03 just
        // written rather than the cached 0x01.
        Rig r;
        r.rig.store({{kBits, 0x01}});
        r.rig.takeQueued();
        testkit::chooseFromMenu(r.child<QPushButton>("BTN_basic_roll"), "K2");
        testkit::chooseFromMenu(r.child<QPushButton>("BTN_atti_roll"), "K1");
        QCOMPARE(r.rig.takeQueued(), (std::vector<Frame>{write({{kBits, 0x03}, {channelOf("BASIC_ROLL"), 9}}),
                                                         write({{kBits, 0x23}, {channelOf("ATTI_ROLL"), 8}})}));
    }

    // Bits of an earlier session do not count: the choice writes nothing.
    void choiceIgnoredBeforeTheBitsAreReported()
    {
        Rig r;
        r.rig.store({{kBits, 0x01}});
        // Marking the link opened after the store makes 0x01 a value of the earlier session.
        opu::GlobalDataCache::instance()->markLinkOpened();
        r.rig.takeQueued();
        testkit::chooseFromMenu(r.child<QPushButton>("BTN_basic_roll"), "K2");
        for (const Frame& frame : r.rig.takeQueued())
            QVERIFY(frame.command != 0xA204);
    }

    // The button shows "K<n>(scale%)" only when the attitude pitch bit 0x10 is set and the channel
    // lies between 8 and 13 (7 and 14 fall outside); the effective gain is scale times gain over
    // 100, so 150 and 120 give 180%, 200 and 500 give 1000%, and 50 and 1 give 0.5, shown as "0%".
    void knobTexts_data()
    {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channel");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("gain");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("effective");
        QTest::newRow("K3 at 120") << 0x10 << 10 << 120 << 100 << "K3(120%)"
                                   << "120%";
        QTest::newRow("bit clear") << 0x00 << 10 << 120 << 100 << "120%"
                                   << "120%";
        QTest::newRow("channel above the knobs") << 0x10 << 14 << 120 << 100 << "120%"
                                                 << "120%";
        QTest::newRow("channel below the knobs") << 0x10 << 7 << 90 << 100 << "90%"
                                                 << "90%";
        QTest::newRow("150 x 120") << 0x00 << 8 << 150 << 120 << "150%"
                                   << "180%";
        QTest::newRow("200 x 500") << 0x10 << 13 << 200 << 500 << "K6(200%)"
                                   << "1000%";
        QTest::newRow("50 x 1") << 0x00 << 8 << 50 << 1 << "50%"
                                << "0%";
    }
    void knobTexts()
    {
        QFETCH(int, bits);
        QFETCH(int, channel);
        QFETCH(int, scale);
        QFETCH(int, gain);
        QFETCH(QString, button);
        QFETCH(QString, effective);
        Rig r;
        r.rig.store(
            {{kBits, bits}, {channelOf("ATTI_PITCH"), channel}, {scaleOf("ATTI_PITCH"), scale}, {kGains[3], gain}});
        // One tick after storing the bits, channel, scale and gain together updates both the
        // button and the effective gain label.
        r.page().tickPage();
        QCOMPARE(r.child<QPushButton>("BTN_atti_pitch")->text(), button);
        QCOMPARE(r.text("label_atti_pitch"), effective);
    }
};

// Creates the application Qt needs for widgets and runs every private slot of TestMainPage.
QTEST_MAIN(TestMainPage)
#include "test_main_page.moc"
