// Numbers the pilot typed into a page's value box and never wrote, or whose Enter was refused (kept): the page's
// "Default" or preset, Restore Default Settings, an import, leaving the page and a new link opening end them, with the
// write waiting on them, so nothing writes the abandoned number (an Enter in another box of the boxes written
// together, a click that writes a group, the waiting write when the values it waited for arrive). A box typed back to
// the number it showed and left, or turned disabled, holds the controller's value too. While the pilot stays on the
// page (a tab switch, the Channel Map dialog), the number stays.
#include "pages/advanced/fly_limit.h"
#include "pages/advanced/voltage.h"
#include "pages/basic/aircraft.h"
#include "pages/basic/gain.h"
#include "pages/basic/mounting.h"
#include "params/config_transfer.h"
#include "params/param_access.h"
#include "tests/kit/mounting_offsets.h"
#include "tests/kit/page_rig.h"
#include "tests/kit/stub_main_frame.h"
#include "tests/params/config_kit.h"
#include "widgets/zud_spin_box.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace testkit;

namespace {

const char* const kAircraftType = "g_config.aircraft.aircraft_type_0";
const char* const kHeightEnabled = "g_config.advanced_function.height_limit_enabled_0";
const char* const kRadiusEnabled = "g_config.advanced_function.radius_limit_enabled_0";
const char* const kAutoLanding = "g_config.flying_limit.auto_landing_enabled_0";
const char* const kMaxHeight = "g_config.flying_limit.max_height_0";
const char* const kMaxRadius = "g_config.flying_limit.max_radius_0";
const char* const kProtection = "g_config.advanced_function.voltage_protection_enabled_0";
const char* const kLevel1 = "g_config.voltage.level_1_protect_0";
const char* const kLevel2 = "g_config.voltage.level_2_protect_0";

Records gains(long long value)
{
    Records out;
    for (const char* name :
         {"g_config.control.basic_pitch_0", "g_config.control.basic_roll_0", "g_config.control.basic_tail_0",
          "g_config.control.atti_pitch_0", "g_config.control.atti_roll_0", "g_config.control.atti_vertical_0"})
        out.emplace_back(name, value);
    return out;
}

std::string mixName(int k)
{
    return "g_config.aircraft.custom_mix[" + std::to_string(k / qAircraft::kAxes) + "][" +
           std::to_string(k % qAircraft::kAxes) + "]_0";
}

// The frame type and the mixer, the first mixer value apart.
Records aircraft(long long type, long long first, long long others)
{
    Records out{{kAircraftType, type}};
    for (int k = 0; k < qAircraft::kMixValues; ++k)
        out.emplace_back(mixName(k), k == 0 ? first : others);
    return out;
}

Records limits(long long radius)
{
    return {{kHeightEnabled, 1}, {kRadiusEnabled, 1}, {kAutoLanding, 0}, {kMaxHeight, 100}, {kMaxRadius, radius}};
}

Records levels(long long first, long long second)
{
    return {{kProtection, 1}, {kLevel1, first}, {kLevel2, second}};
}

// A page and what a row does on it: the box the pilot types into and leaves, the parameter it shows (in shown units
// per parameter unit, and how far the box may round it), what the controller holds before and after the trigger, the
// widget whose Enter or click writes the boxes together, and the parameter of another box of them (none for a page
// whose box is written alone).
struct Scenario
{
    const char* box;
    std::string param;
    Records before;
    Records after;
    const char* writer;
    const char* defaultButton;
    const char* other = nullptr;
    double scale = 1;
    double rounding = 0;
};

Scenario scenarioOf(const QString& page)
{
    if (page == "gain")
        return {"SB_basic_pitch_3", "g_config.control.basic_pitch_0", gains(120), gains(100), "SB_basic_yaw_3",
                "pB_DEFAULT",       "g_config.control.basic_tail_0"};
    if (page == "aircraft")
        return {"Param_1",          mixName(0),     aircraft(qAircraft::kCustomType, 30, 10),
                aircraft(0, 25, 0), "RB_CUSTOMIZE", "BTN_RESET1"};
    if (page == "limits")
        return {"radiusValue", kMaxRadius, limits(30), limits(45), "checkBox_AutoLanding", nullptr};
    // The preset of a 3S battery: 11.01 V, shown as 11.0, and 10.5 V.
    if (page == "voltage")
        return {"sbFirstWarnning",
                kLevel1,
                levels(11100, 10600),
                levels(11010, 10500),
                "sbSecondWarnning",
                nullptr,
                kLevel2,
                1000,
                0.05};
    return {"DSB_GPSy", kGpsY, offsets(5), offsets(0), "DSB_IMUx", "BTN_RESET", kImuX};
}

double shownIn(const QWidget* box)
{
    if (const auto* whole = qobject_cast<const QSpinBox*>(box))
        return whole->value();
    return static_cast<const QDoubleSpinBox*>(box)->value();
}

void type(QAbstractSpinBox* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

bool acceptsEnter(const QWidget* box)
{
    if (const auto* whole = qobject_cast<const ZudSpinBox*>(box))
        return whole->acceptsEnter();
    return static_cast<const ZudDoubleSpinBox*>(box)->acceptsEnter();
}

// Enter in a value box, a click on any other widget.
void actOn(QWidget* widget)
{
    if (auto* box = qobject_cast<QAbstractSpinBox*>(widget))
        QTest::keyClick(box, Qt::Key_Enter);
    else
        static_cast<QAbstractButton*>(widget)->click();
}

// An import of a file that holds these values, as the configuration dialog runs it, each write acknowledged.
void importFile(ParamRig& rig, const Records& values)
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QByteArray text;
    for (const auto& [name, value] : values)
        text += QByteArray::fromStdString(name) + ',' + QByteArray::number(value) + '\n';
    const QString path = dir.filePath(QStringLiteral("import.t6.cfg"));
    configkit::writeConfig(path, text);
    opu::ConfigTransfer transfer;
    QVERIFY(transfer.loadFile(path));
    transfer.startImport();
    QVERIFY(!rig.pending().empty());
    rig.answerAll();
    transfer.finishImport();
}

// The typed number left in the box (typed), or kept by an Enter refused for a value of the batch the controller has
// not given since the link opened (kept: its write waits for that value), then the trigger, then the write that used
// to send it.
template <class Page>
void abandon(const QString& trigger, const QString& typed, bool kept)
{
    PageRig<Page> rig;
    Page& page = rig.page();
    const QString pageName = std::is_same_v<Page, qGain>       ? "gain"
                             : std::is_same_v<Page, qAircraft> ? "aircraft"
                             : std::is_same_v<Page, qFlyLimit> ? "limits"
                             : std::is_same_v<Page, qVoltage>  ? "voltage"
                                                               : "mounting";
    const Scenario s = scenarioOf(pageName);
    auto* box = page.template findChild<QAbstractSpinBox*>(QLatin1String(s.box));
    auto* writer = page.template findChild<QWidget*>(QLatin1String(s.writer));
    QVERIFY(box != nullptr && writer != nullptr);
    rig.link.injectOpened(); // values an earlier test stored are another session's
    Records before = s.before;
    if (kept)
        before.erase(std::remove_if(before.begin(), before.end(), [&s](const auto& r) { return r.first == s.other; }),
                     before.end());
    rig.store(before);
    page.tickPage();
    QVERIFY(box->isEnabled());
    type(box, typed);
    rig.takeQueued();
    std::vector<Frame> frames;
    if (kept) {
        QTest::keyClick(box, Qt::Key_Enter);
        frames = rig.takeQueued();
        QVERIFY2(frames == std::vector<Frame>{read({s.other})}, qPrintable(describe(frames)));
    }
    page.tickPage();
    QCOMPARE(box->styleSheet(), rig.resources.text(97)); // marked as not written

    if (trigger == "Default") {
        page.template findChild<QAbstractButton*>(QLatin1String(s.defaultButton))->click();
        rig.answerAll(s.after);
        rig.store(s.after); // what the controller read back
    } else if (trigger == "Restore Default Settings") {
        rig.leave(); // the tools page holds the command
        params::resetAllAndReadAll();
        rig.answerAll(s.after);
        rig.enter();
        rig.answerAll(s.after);
    } else if (trigger == "import") {
        rig.leave(); // the tools page holds the command
        importFile(rig, s.after);
        rig.enter();
        rig.answerAll(s.after);
    } else if (trigger == "leave") {
        rig.leave();
        rig.store(s.after); // changed meanwhile
        rig.enter();
        rig.answerAll(s.after);
    } else if (trigger == "another controller") {
        rig.linkState.connected = false;
        rig.link.injectClosed();
        rig.link.injectOpened();
        rig.linkState.connected = true;
        rig.store(s.after); // the new controller's read-all
    } else if (trigger == "the link lost, Enter, the link back") {
        rig.linkState.connected = false;
        rig.link.injectClosed();
        QTRY_VERIFY(acceptsEnter(box));
        QTest::keyClick(box, Qt::Key_Enter); // "Not written": the number is kept
        QCOMPARE(shownIn(box), typed.toDouble());
        rig.link.injectOpened();
        rig.linkState.connected = true;
        rig.store(s.after); // the read-all
    } else if (trigger == "3S LiPo") {
        if constexpr (std::is_same_v<Page, qVoltage>)
            page.recommendedMenu()->actions()[1]->trigger();
        rig.answerAll(s.after);
    }
    // The values a kept number's write waited for have arrived by now: it would go once the event loop runs.
    QCoreApplication::sendPostedEvents();
    page.tickPage();
    long long controllers = 0;
    for (const auto& [name, value] : s.after) {
        if (name == s.param)
            controllers = value;
    }
    frames = concat({frames, rig.takeQueued()});
    actOn(writer);
    const std::vector<Frame> written = rig.takeQueued();
    QVERIFY2(valuesWritten(written, s.param) == std::vector<long long>{controllers}, qPrintable(describe(written)));
    frames = concat({frames, written});
    const long long abandoned = std::llround(typed.toDouble() * s.scale);
    const std::vector<long long> values = valuesWritten(frames, s.param);
    QVERIFY2(std::count(values.begin(), values.end(), abandoned) == 0, qPrintable(describe(frames)));
    page.tickPage();
    QVERIFY2(std::fabs(shownIn(box) - controllers / s.scale) <= s.rounding, qPrintable(box->text()));
    QVERIFY(box->styleSheet() != rig.resources.text(97));
}

} // namespace

class TestAbandonedNumbers : public QObject
{
    Q_OBJECT

private slots:
    // Each trigger, then the write that used to send the number left in the box.
    void anAbandonedNumberIsNeverWritten_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("kept");
        const auto row = [](const char* name, const char* page, const char* trigger, const char* typed, bool kept) {
            QTest::newRow(name) << page << trigger << typed << kept;
        };
        row("Default on Mounting, Enter in IMU X", "mounting", "Default", "77", false);
        row("Default on Gain, Enter in Yaw", "gain", "Default", "150", false);
        row("Default on Aircraft, a click on Customize", "aircraft", "Default", "55", false);
        row("3S LiPo on Voltage, Enter in the second level", "voltage", "3S LiPo", "12.3", false);
        row("Restore Default Settings, Enter in IMU X", "mounting", "Restore Default Settings", "66", false);
        row("an import, Enter in IMU X", "mounting", "import", "88", false);
        row("leaving Mounting and back, Enter in IMU X", "mounting", "leave", "12", false);
        row("leaving Limits and back, a click on AutoLanding", "limits", "leave", "80", false);
        row("another controller plugged in, Enter in IMU X", "mounting", "another controller", "9", false);
        row("Enter while unplugged, plugged in, Enter in IMU X", "mounting", "the link lost, Enter, the link back",
            "14", false);
        row("kept, Default on Mounting, Enter in IMU X", "mounting", "Default", "77", true);
        row("kept, Default on Gain, Enter in Yaw", "gain", "Default", "150", true);
        row("kept, 3S LiPo on Voltage, Enter in the second level", "voltage", "3S LiPo", "12.3", true);
        row("kept, Restore Default Settings, Enter in IMU X", "mounting", "Restore Default Settings", "13", true);
        row("kept, an import, Enter in IMU X", "mounting", "import", "88", true);
        row("kept, leaving Mounting and back, Enter in IMU X", "mounting", "leave", "12", true);
        row("kept, another controller plugged in, Enter in IMU X", "mounting", "another controller", "14", true);
    }
    void anAbandonedNumberIsNeverWritten()
    {
        QFETCH(QString, page);
        QFETCH(QString, trigger);
        QFETCH(QString, typed);
        QFETCH(bool, kept);
        if (page == "gain")
            abandon<qGain>(trigger, typed, kept);
        else if (page == "aircraft")
            abandon<qAircraft>(trigger, typed, kept);
        else if (page == "limits")
            abandon<qFlyLimit>(trigger, typed, kept);
        else if (page == "voltage")
            abandon<qVoltage>(trigger, typed, kept);
        else
            abandon<qMounting>(trigger, typed, kept);
    }

    // A number typed on a page stays while the pilot is on the page and nothing reset it: the gain page's tabs switched
    // and back, or the Channel Map dialog run from the page, read the page's values again, and what arrives leaves the
    // number, marked, for the next Enter of its boxes.
    void aNumberStaysWhileThePilotIsOnThePage_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("trip");
        QTest::addColumn<QString>("param");
        QTest::newRow("the advanced tab, Basic and back") << "SB_PitchP"
                                                          << "SB_VerticalV"
                                                          << "pB_Basic pB_Advance"
                                                          << "g_config.control.atti_p_0";
        QTest::newRow("the basic tab, Advanced and back") << "SB_basic_pitch_3"
                                                          << "SB_basic_yaw_3"
                                                          << "pB_Advance pB_Basic"
                                                          << "g_config.control.basic_pitch_0";
        QTest::newRow("the basic tab, the Channel Map dialog") << "SB_basic_pitch_3"
                                                               << "SB_basic_yaw_3"
                                                               << "BTN_CH_MAP"
                                                               << "g_config.control.basic_pitch_0";
    }
    void aNumberStaysWhileThePilotIsOnThePage()
    {
        QFETCH(QString, box);
        QFETCH(QString, writer);
        QFETCH(QString, trip);
        QFETCH(QString, param);
        Records held = gains(120);
        for (const char* name :
             {"g_config.control.atti_p_0", "g_config.control.atti_i_0", "g_config.control.atti_v_0",
              "g_config.control.vertical_p_0", "g_config.control.vertical_i_0", "g_config.control.vertical_v_0"})
            held.emplace_back(name, 120);
        Records later = held;
        for (auto& record : later)
            record.second = 100;
        StubMainFrame window;
        PageRig<qGain> rig;
        qGain& page = rig.page();
        rig.link.injectOpened();
        rig.store(held);
        const auto click = [&page](const QString& name) { page.findChild<QAbstractButton*>(name)->click(); };
        if (box == "SB_PitchP")
            click(QStringLiteral("pB_Advance"));
        auto* typedBox = page.findChild<QAbstractSpinBox*>(box);
        QCOMPARE(shownIn(typedBox), 120.0);
        type(typedBox, QStringLiteral("150"));
        for (const QString& name : trip.split(' '))
            click(name);
        QVERIFY(!rig.pending().empty()); // the page's values read again
        rig.answerAll(later);
        page.tickPage();
        QCOMPARE(shownIn(typedBox), 150.0);
        QCOMPARE(typedBox->styleSheet(), rig.resources.text(97));
        rig.takeQueued();
        QTest::keyClick(page.findChild<QAbstractSpinBox*>(writer), Qt::Key_Enter);
        const std::vector<Frame> written = rig.takeQueued();
        QVERIFY2(valuesWritten(written, param.toStdString()) == std::vector<long long>{150},
                 qPrintable(describe(written)));
    }

    // Typed into and back to the number it shows, and left, a box holds no number of the pilot's: a value arriving
    // shows, and the next Enter of the boxes sends it.
    void aBoxTypedBackIsNotEdited()
    {
        PageRig<qMounting> rig;
        rig.store(offsets(5));
        auto* gpsY = rig.page().findChild<QAbstractSpinBox*>(QStringLiteral("DSB_GPSy"));
        type(gpsY, QStringLiteral("77"));
        type(gpsY, QStringLiteral("5"));
        rig.page().setFocus();
        rig.page().tickPage();
        rig.store({{kGpsY, 7}});
        QCOMPARE(shownIn(gpsY), 7.0);
        rig.page().tickPage();
        QVERIFY(gpsY->styleSheet() != rig.resources.text(97));
        rig.takeQueued();
        QTest::keyClick(rig.page().findChild<QAbstractSpinBox*>(QStringLiteral("DSB_IMUx")), Qt::Key_Enter);
        const std::vector<Frame> written = rig.takeQueued();
        QVERIFY2(valuesWritten(written, kGpsY) == std::vector<long long>{7}, qPrintable(describe(written)));
    }

    // A box the page disables (the controller's frame type is no longer the custom one, a limit is off) shows the
    // controller's value, not the number typed; enabled again, it writes that value.
    void aDisabledBoxShowsTheControllersValue_data()
    {
        QTest::addColumn<bool>("aircraftPage");
        QTest::newRow("a mixer value, the frame type reported") << true;
        QTest::newRow("the maximum height, its limit off") << false;
    }
    void aDisabledBoxShowsTheControllersValue()
    {
        QFETCH(bool, aircraftPage);
        if (aircraftPage) {
            PageRig<qAircraft> rig;
            rig.store(aircraft(qAircraft::kCustomType, 30, 10));
            ZudSpinBox* box = rig.page().mixBox(0, 0);
            type(box, QStringLiteral("55"));
            rig.store({{kAircraftType, 0}, {mixName(0), 40}});
            rig.page().tickPage();
            QVERIFY(!box->isEnabled());
            QCOMPARE(box->value(), 40);
            rig.takeQueued();
            rig.page().findChild<QAbstractButton*>(QStringLiteral("RB_CUSTOMIZE"))->click();
            const std::vector<Frame> written = rig.takeQueued();
            QVERIFY2(valuesWritten(written, mixName(0)) == std::vector<long long>{40}, qPrintable(describe(written)));
        } else {
            PageRig<qFlyLimit> rig;
            rig.store(limits(30));
            auto* box = rig.page().findChild<ZudSpinBox*>(QStringLiteral("heightValue"));
            type(box, QStringLiteral("150"));
            rig.store({{kHeightEnabled, 0}, {kMaxHeight, 120}});
            rig.page().tickPage();
            QVERIFY(!box->isEnabled());
            QCOMPARE(box->value(), 120);
            QVERIFY(box->styleSheet() != rig.resources.text(97));
            rig.takeQueued();
            rig.page().findChild<QAbstractButton*>(QStringLiteral("rB_FlyLimit_ON"))->click();
            const std::vector<Frame> written = rig.takeQueued();
            QVERIFY2(valuesWritten(written, kMaxHeight) == std::vector<long long>{120}, qPrintable(describe(written)));
        }
    }
};

QTEST_MAIN(TestAbandonedNumbers)
#include "test_abandoned_numbers.moc"
