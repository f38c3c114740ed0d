/*
 * Builds the summary page. At construction it registers a stream-only binding for channel 0 that
 * carries the five receiver channels, six knob scales and the battery voltage, then builds one
 * summary row per configuration parameter, each pairing a parameter handle with a lambda that
 * fills its label. onUpdateUI passes a reported index to the matching row. onPageTick redraws the
 * live channel sliders and texts, the battery voltage, the knobs through the gains panel, and the
 * centre state of the stick sliders. A dropped link blanks the summary labels and forgets the
 * shown voltage so the next tick writes it again. The online help link appears only after the web
 * service reports address status 0 with a usable address.
 */
#include "pages/info/main_page.h"

#include "pages/info/online_help_link.h"

#include "core/app_model.h"
#include "link/connector.h"
#include "link/console_log.h"
#include "pages/framework/gains_panel.h"
#include "ui/resources_table.h"
#include "ui/slider_style.h"
#include "ui_main_page.h"
#include "web/web_client/data_uploader.h"
#include "widgets/page_bindings.h"

#include <QLocale>
#include <QUrl>

namespace {

constexpr int kStreamFrequency = 12;
// Turns a millivolt reading into volts: 12500 becomes 12.5.
constexpr double kMillivoltsPerVolt = 1000.0;

// Shared by the summary rows and showFailsafeText, which reads the cached values of all three
// whichever of the first two rows changed.
const char* const kProtectAction = "g_config.fail_safe.protect_action_0";
const char* const kGoHomeMethod = "g_config.go_home.go_home_method_0";
const char* const kGoHomeAltitude = "g_config.go_home.fixed_go_home_altitude_0";
const char* const kBatteryVoltage = "g_real.status.main_battery_voltage_0";

// What channel 0 streams while the page is shown, in slot order.
const char* const kStreamed[] = {
    "g_real.input.channel[COMMAND_AILERON]_0",  "g_real.input.channel[COMMAND_ELEVATOR]_0",
    "g_real.input.channel[COMMAND_THROTTLE]_0", "g_real.input.channel[COMMAND_RUDDER]_0",
    "g_real.input.channel[COMMAND_MODE]_0",     "g_real.knob.scales[KNOB_BASIC_PITCH]_0",
    "g_real.knob.scales[KNOB_BASIC_ROLL]_0",    "g_real.knob.scales[KNOB_BASIC_TAIL]_0",
    "g_real.knob.scales[KNOB_ATTI_VERTICAL]_0", "g_real.knob.scales[KNOB_ATTI_PITCH]_0",
    "g_real.knob.scales[KNOB_ATTI_ROLL]_0",     kBatteryVoltage,
};

// The receiver table is indexed with the reported value minus one, so 1 shows GENERAL and 5 shows
// DSM2. The other tables are indexed with the value itself. QT_TRANSLATE_NOOP only marks the
// strings; qMainPage::tr translates them when they are shown.
const char* const kReceiverTypes[] = {QT_TRANSLATE_NOOP("qMainPage", "GENERAL"),
                                      QT_TRANSLATE_NOOP("qMainPage", "Z-LINK"), QT_TRANSLATE_NOOP("qMainPage", "KL40"),
                                      QT_TRANSLATE_NOOP("qMainPage", "PPM"), QT_TRANSLATE_NOOP("qMainPage", "DSM2")};
const char* const kAircraftTypes[] = {
    QT_TRANSLATE_NOOP("qMainPage", "Quad-rotor I"),  QT_TRANSLATE_NOOP("qMainPage", "Quad-rotor X"),
    QT_TRANSLATE_NOOP("qMainPage", "Hexa-rotor IY"), QT_TRANSLATE_NOOP("qMainPage", "Hexa-rotor Y"),
    QT_TRANSLATE_NOOP("qMainPage", "Hexa-rotor I"),  QT_TRANSLATE_NOOP("qMainPage", "Hexa-rotor V"),
    QT_TRANSLATE_NOOP("qMainPage", "Octo-rotor I"),  QT_TRANSLATE_NOOP("qMainPage", "Octo-rotor V"),
    QT_TRANSLATE_NOOP("qMainPage", "8M_UD"),         QT_TRANSLATE_NOOP("qMainPage", "Octo-rotor X"),
    QT_TRANSLATE_NOOP("qMainPage", "Customize")};
const char* const kMountDirections[] = {
    QT_TRANSLATE_NOOP("qMainPage", "Forward"), QT_TRANSLATE_NOOP("qMainPage", "Right"),
    QT_TRANSLATE_NOOP("qMainPage", "Backward"), QT_TRANSLATE_NOOP("qMainPage", "Left")};
const char* const kIdleLevels[] = {QT_TRANSLATE_NOOP("qMainPage", "Lowest"), QT_TRANSLATE_NOOP("qMainPage", "Low"),
                                   QT_TRANSLATE_NOOP("qMainPage", "Recommended"),
                                   QT_TRANSLATE_NOOP("qMainPage", "High"), QT_TRANSLATE_NOOP("qMainPage", "Highest")};

// In the label's locale, as the value boxes read numbers ("12,5 V" where a box takes "11,8").
QString volts(const QWidget* label, std::int64_t millivolts)
{
    // A copy of the label's locale, so the decimal separator follows the label rather than the
    // process default.
    QLocale locale = label->locale();
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    // One decimal, rounded: 11849 mV gives "11.8 V", or "11,8 V" in a locale whose decimal
    // separator is a comma.
    return locale.toString(static_cast<double>(millivolts) / kMillivoltsPerVolt, 'f', 1) + QStringLiteral(" V");
}

// Reads the value the cache holds for a parameter name; a parameter with no integer value reads as
// 0.
std::int64_t cached(const char* name)
{
    return params::Param(name).integer().value_or(0);
}

template <std::size_t N>
void showListed(QLabel* label, const char* const (&texts)[N], std::int64_t value)
{
    // An out-of-range value leaves the label's previous text in place. For example, a receiver
    // type of 0 becomes index -1 and changes nothing.
    if (value >= 0 && value < static_cast<std::int64_t>(N))
        label->setText(qMainPage::tr(texts[value]));
}

} // namespace

qMainPage::qMainPage(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
    , ui(std::make_unique<Ui::MainPage>())
{
    // Entering streams the live rows and reads nothing.
    PageBindings& bound = addBindings(BindingEntry::StreamOnly, kStreamFrequency);
    ui->setupUi(this);
    // The title falls back to "View" when the resource text is empty; "view" is the page key the
    // container uses.
    setPageInfo({resourceText(res::ViewTitle).isEmpty() ? QStringLiteral("View") : resourceText(res::ViewTitle),
                 nullptr, QStringLiteral("view")});
    ui->label_tip->setText(resourceText(res::HintText));
    ui->label_tip->setStyleSheet(resourceText(res::HintStyle));
    // Starts hidden; it is handed to the bindings as their hint label further down.
    ui->label_tip->hide();

    // Each connection is made only when its singleton exists; without the uploader the help link
    // stays hidden for the whole run.
    if (DataUploader* web = DataUploader::instance())
        connect(web, &DataUploader::serverAddressStatus, this, &qMainPage::onGetAddressResult);
    if (qConnector* connector = qConnector::instance())
        connect(connector, &qConnector::connectionChanged, this, &qMainPage::onConnectionChanged);
    ui->label_onlinehelp->setStyleSheet(QStringLiteral("background-image:url();"));
    // Hidden until onGetAddressResult finds a usable address.
    ui->label_onlinehelp->hide();

    // Without resources the monitor entries stay default, with null slider and style, so
    // showStickStates skips all of them.
    if (const qResources* resources = qResources::instance()) {
        // The order here is the index order of m_monitorSliders. The four stick sliders take
        // consecutive style slots from StickSliders on; the mode slider takes the plain style.
        const std::pair<QSlider*, int> styles[] = {{ui->slider_A, res::StickSliders},
                                                   {ui->slider_E, res::StickSliders + 1},
                                                   {ui->slider_T, res::StickSliders + 2},
                                                   {ui->slider_R, res::StickSliders + 3},
                                                   {ui->slider_U, res::PlainSlider}};
        for (std::size_t i = 0; i < std::size(styles); ++i) {
            const auto [slider, slot] = styles[i];
            SliderStyle* style = resources->sliderStyle(slot);
            // A missing style keeps the slider's default look but is still recorded; its centre
            // state then always reads false.
            if (style != nullptr)
                slider->setStyle(style);
            m_monitorSliders[i] = {slider, style};
        }
    }

    // The gains panel shares the page's binding set, so its gain rows stream and write through the
    // same bindings as the live rows.
    m_gains = new GainsPanel(this, bound, GainsPanel::gainsOf(*ui), tr("INH"), KnobTuning::StrayChannel::ScaleOnly);
    // Added in kStreamed order, which is the slot order channel 0 streams in.
    for (const char* name : kStreamed)
        bound.add({.name = name, .live = true});
    bound.setHint(ui->label_tip);
    bindChannelMapButton(ui->BTN_ChannelSet);
    // Parameter handles are resolved once here; the tick reads them ten times a second without
    // looking names up again.
    m_channels = {{{params::Param("g_real.input.channel[COMMAND_MODE]_0"), ui->slider_U, ui->label_U_value},
                   {params::Param("g_real.input.channel[COMMAND_AILERON]_0"), ui->slider_A, ui->label_A_value},
                   {params::Param("g_real.input.channel[COMMAND_ELEVATOR]_0"), ui->slider_E, ui->label_E_value},
                   {params::Param("g_real.input.channel[COMMAND_THROTTLE]_0"), ui->slider_T, ui->label_T_value},
                   {params::Param("g_real.input.channel[COMMAND_RUDDER]_0"), ui->slider_R, ui->label_R_value}}};
    // The battery reading has no slider; showBatteryVoltage uses only its label.
    m_battery = {params::Param(kBatteryVoltage), nullptr, ui->label_cur_voltage};
    // Runs after setupUi because every row's lambda captures a label from ui.
    buildSummaryRows();
}

qMainPage::~qMainPage() = default;

void qMainPage::buildSummaryRows()
{
    // Offset rows: 15 shows "15 cm".
    const auto offset = [](QLabel* label) {
        return [label](std::int64_t value) { label->setText(QString::number(value) + tr(" cm")); };
    };
    // Any nonzero value shows ON, so 2 reads the same as 1.
    const auto onOff = [](QLabel* label) {
        return [label](std::int64_t value) { label->setText(value != 0 ? tr("ON") : tr("OFF")); };
    };
    const auto level = [](QLabel* label) {
        return [label](std::int64_t value) { label->setText(volts(label, value)); };
    };
    // Rows are searched in push order, and onUpdateUI stops at the first match; each name below
    // appears once.
    const auto row = [this](const char* name, std::function<void(std::int64_t)> show) {
        m_summaryRows.push_back({params::Param(name), std::move(show)});
    };
    row("g_config.receiver.type_0",
        [this](std::int64_t value) { showListed(ui->label_Receiver_Type, kReceiverTypes, value - 1); });
    // An out-of-range type, such as 11, shows NONE instead of keeping the old text.
    row("g_config.aircraft.aircraft_type_0", [this](std::int64_t value) {
        if (value >= 0 && value < static_cast<std::int64_t>(std::size(kAircraftTypes)))
            ui->label_Aircraft_Type->setText(tr(kAircraftTypes[value]));
        else
            ui->label_Aircraft_Type->setText(tr("NONE"));
    });
    row("g_config.imu_gps.imu_dir_0",
        [this](std::int64_t value) { showListed(ui->label_Mount_Dir, kMountDirections, value); });
    row("g_config.imu_gps.imu_offset_x_0", offset(ui->label_IMU_offset_X));
    row("g_config.imu_gps.imu_offset_y_0", offset(ui->label_IMU_offset_Y));
    row("g_config.imu_gps.imu_offset_z_0", offset(ui->label_IMU_offset_Z));
    row("g_config.imu_gps.gps_offset_x_0", offset(ui->label_GPS_offset_X));
    row("g_config.imu_gps.gps_offset_y_0", offset(ui->label_GPS_offset_Y));
    row("g_config.imu_gps.gps_offset_z_0", offset(ui->label_GPS_offset_Z));
    row("g_config.advanced_function.voltage_protection_enabled_0", onOff(ui->label_voltage_switch));
    row("g_config.voltage.level_1_protect_0", level(ui->label_voltage_level_1));
    row("g_config.voltage.level_2_protect_0", level(ui->label_voltage_level_2));
    row("g_config.engine.idle_level_0",
        [this](std::int64_t value) { showListed(ui->label_idle_speed, kIdleLevels, value); });
    // Both rows redraw the same label from the cached action, method and altitude, so a change to
    // either one refreshes the whole failsafe text.
    row(kProtectAction, [this](std::int64_t) { showFailsafeText(); });
    row(kGoHomeMethod, [this](std::int64_t) { showFailsafeText(); });
    row("g_config.advanced_function.one_key_go_home_enabled_0", onOff(ui->label_gh_switch));
    row("g_config.advanced_function.pantilt_enabled_0", onOff(ui->label_gimbal));
    row("g_config.advanced_function.intelligence_orientation_enabled_0", onOff(ui->label_ioc));
}

QMenu* qMainPage::knobMenu() const
{
    return m_gains->knobMenu();
}

// Runs on the page tick: channels, battery, knobs, then the slider centre states.
void qMainPage::onPageTick()
{
    showChannelMonitor();
    showBatteryVoltage();
    m_gains->showKnobs();
    showStickStates();
}

// Linear search over the summary rows. An index that no row's parameter has, or a row whose
// parameter is not in the table, changes nothing.
void qMainPage::onUpdateUI(int index)
{
    for (const SummaryRow& row : m_summaryRows) {
        if (row.param.exists() && row.param.index() == index) {
            row.show(row.param.integer().value_or(0));
            return;
        }
    }
}

void qMainPage::showFailsafeText()
{
    const std::int64_t action = cached(kProtectAction);
    // Only actions 0 and 2 have a text. Any other action, such as 1, leaves the label and tool tip
    // as they were.
    if (action == 0) {
        ui->label_fs_method->setText(tr("Hover"));
        ui->label_fs_method->setToolTip(QString());
    } else if (action == 2) {
        // Method 1 shows the altitude variant; any other method shows plain Go Home.
        ui->label_fs_method->setText(cached(kGoHomeMethod) == 1 ? tr("Alt. Go Home") : tr("Go Home"));
        // The tool tip carries the fixed altitude: 30 gives "Go Home Alt.:30 m".
        ui->label_fs_method->setToolTip(tr("Go Home Alt.:%1 m").arg(cached(kGoHomeAltitude)));
    }
}

void qMainPage::showChannelMonitor()
{
    // The handles are looked up once and a text is made only for a value it does not show yet: the tick runs ten
    // times a second, the values change far less often. (A slider ignores its own value.)
    for (LiveReading& channel : m_channels) {
        // An unreported channel reads 0, so its slider sits at 0.
        const std::int64_t value = channel.param.integer().value_or(0);
        channel.slider->setValue(static_cast<int>(value));
        // shown starts empty, so the first tick always writes the text. After that, 1500 followed
        // by 1500 writes nothing.
        if (channel.shown != value) {
            channel.label->setText(QString::number(value));
            channel.shown = value;
        }
    }
}

void qMainPage::showStickStates()
{
    // A slider's look changes without a value change when its stick enters or leaves the centre band (the status
    // word sets its style); only then is it drawn again. A changed value or text repaints its own widget.
    // (A style sheet wraps the style the slider was given, so the slider's own style() is not it.)
    for (MonitorSlider& monitor : m_monitorSliders) {
        const bool centered = monitor.style != nullptr && monitor.style->isCentered();
        if (monitor.slider != nullptr && centered != monitor.centeredShown) {
            monitor.centeredShown = centered;
            monitor.slider->update();
        }
    }
}

void qMainPage::showBatteryVoltage()
{
    const std::int64_t millivolts = m_battery.param.integer().value_or(0);
    // shown is reset on disconnect, so the voltage is written again even when it equals the value
    // it had before "--" replaced it.
    if (m_battery.shown != millivolts) {
        m_battery.label->setText(volts(m_battery.label, millivolts));
        m_battery.shown = millivolts;
    }
}

bool qMainPage::WriteGain()
{
    return m_gains->writeGains();
}

void qMainPage::onConnectionChanged(bool up)
{
    // Coming up needs nothing here: the values reported after the link comes up arrive through
    // onUpdateUI.
    if (up)
        return;
    // Only the summary labels and the voltage are blanked; the channel value labels keep their
    // last text.
    for (QLabel* label :
         {ui->label_fs_method, ui->label_idle_speed, ui->label_ioc, ui->label_Mount_Dir, ui->label_Receiver_Type,
          ui->label_voltage_level_1, ui->label_voltage_level_2, ui->label_voltage_switch, ui->label_gh_switch,
          ui->label_Aircraft_Type, ui->label_cur_voltage, ui->label_gimbal})
        label->setText(QStringLiteral("--"));
    // The next tick shows the voltage again.
    m_battery.shown.reset();
}

void qMainPage::onGetAddressResult(int status)
{
    // Any status other than 0 leaves the link as it was, shown or hidden.
    if (status != 0)
        return;
    QLabel* link = ui->label_onlinehelp;
    const QString address = qAppModel::instance()->value("online_help_main_url");
    // An empty address hides a link shown for an earlier result.
    if (address.isEmpty()) {
        link->hide();
        return;
    }
    const QString anchor = onlineHelpAnchor(address, tr("OnLine Help"), "online help");
    // The anchor is empty when the address is not an http or https address, and the link is hidden
    // then too.
    if (anchor.isEmpty()) {
        link->hide();
        return;
    }
    link->setText(anchor);
    link->setToolTip(onlineHelpToolTip(address));
    link->show();
}
