/*
 * Drives the failsafe page. The three radios write the action and method parameters directly,
 * while the altitude box goes through the page bindings as a batch of one. Controller reports
 * reach onUpdateUI, which updates the switch widgets or, through showReportedOption, the radios,
 * the box and the picture. Each tick moves the slider to the go-home channel and lights the band
 * it lies in. Streaming depends on m_entered and goHomeSwitchOn together: enter starts it only if
 * the switch was last reported on, a report changes it only while entered, and leave always stops
 * it.
 */
#include "pages/advanced/fail_safe.h"

#include "ui/resources_table.h"
#include "ui/slider_style.h"
#include "ui/widget_background.h"
#include "ui_fail_safe.h"
#include "widgets/page_bindings.h"
#include "widgets/switch_lights.h"

#include <QEvent>

namespace {
const char* const kProtection = "g_config.advanced_function.fail_safe_protection_enabled_0";
const char* const kSwitch = "g_config.advanced_function.one_key_go_home_enabled_0";
const char* const kAction = "g_config.fail_safe.protect_action_0";
const char* const kMethod = "g_config.go_home.go_home_method_0";
const char* const kAltitude = "g_config.go_home.fixed_go_home_altitude_0";
const char* const kChannel = "g_real.input.channel[COMMAND_GO_HOME]_0";
const std::vector<std::string> kBands = {"range.go_home.standby", "range.go_home.start"};

// Values of the action and method parameters. An action other than 0 or 2 leaves the radios and
// the picture as they are.
constexpr int kActionHover = 0, kActionGoHome = 2;
constexpr int kMethodGoHome = 0, kMethodAltitude = 1;
// Plain go-home flies at this altitude, whatever the box shows.
constexpr int kGoHomeAltitude = 20;

} // namespace

qFailSafe::qFailSafe(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
    , ui(std::make_unique<Ui::qFailSafe>())
    , m_switch(kSwitch)
    , m_action(kAction)
    , m_method(kMethod)
    , m_channel(kChannel)
{
    ui->setupUi(this);
    addBindings();
    setPageInfo({tr("F/S"), nullptr, QStringLiteral("FailSafe")});

    // Each radio writes at once; the controller's echo then reaches showReportedOption through
    // onUpdateUI.
    connect(ui->RB_HOVER, &QRadioButton::clicked, this, [this] { writeOption(Hover); });
    connect(ui->RB_GOHOME, &QRadioButton::clicked, this, [this] { writeOption(GoHome); });
    connect(ui->RB_GOHOME_Alt, &QRadioButton::clicked, this, [this] { writeOption(AltGoHome); });
    // Enter in the box writes the choice first; the bindings then write the box's batch (connected after this).
    connect(ui->gohomespinbox, &ZudSpinBox::edited, this, [this] {
        m_action.write(kActionGoHome);
        m_method.write(kMethodAltitude);
    });
    connect(ui->gbGohomeStatus, &QGroupBox::clicked, this, &qFailSafe::OnSwitchGohomeStatus);

    // Read on entry in this order; the page shows the first four itself.
    for (const char* name : {kProtection, kSwitch, kAction, kMethod})
        bindings()->add({.name = name});
    // The box is bound to the altitude so it shows the controller's value, also while it is
    // disabled for plain go-home.
    bindings()->add({.widget = ui->gohomespinbox, .name = kAltitude});
    // A batch of one: the box is never written while it shows no controller value.
    bindings()->addBatch({ui->gohomespinbox});

    setTipLabel(ui->label_tip);
    ui->label_tip->setText(resourceText(res::HintText));
    ui->label_tip->setStyleSheet(resourceText(res::HintStyle));
    ui->label_tip->hide();
    bindings()->setHint(ui->label_tip);

    // The filter lets hovering a radio preview that option's picture, as handled in eventFilter.
    for (QRadioButton* radio : {ui->RB_HOVER, ui->RB_GOHOME, ui->RB_GOHOME_Alt})
        radio->installEventFilter(this);
    // Without the resources or that style, the slider keeps its default look.
    if (const qResources* resources = qResources::instance()) {
        if (SliderStyle* style = resources->sliderStyle(res::PlainSlider))
            ui->slider_gh->setStyle(style);
    }
    bindChannelMapButton(ui->CH_GoHome);
}

qFailSafe::~qFailSafe() = default;

void qFailSafe::writeOption(Option option)
{
    switch (option) {
    case Hover:
        // Hover writes only the action and leaves the method as the controller holds it.
        m_action.write(kActionHover);
        break;
    case GoHome:
        // The page's own altitude goes to the box's parameter: the box shows what the controller takes.
        endEdits();
        m_action.write(kActionGoHome);
        m_method.write(kMethodGoHome);
        // A fresh Param writes 20 over whatever the box holds, so the box, bound to this
        // parameter, shows 20 once the controller reports it.
        params::Param(kAltitude).write(kGoHomeAltitude);
        break;
    case AltGoHome:
        m_action.write(kActionGoHome);
        m_method.write(kMethodAltitude);
        // Writes the box's current value as the altitude, the same batch an Enter in the box
        // writes.
        bindings()->writeBatch({ui->gohomespinbox});
        break;
    }
}

void qFailSafe::OnSwitchGohomeStatus(bool checked)
{
    // The click enables the switch widgets at once; the echo in onUpdateUI then sets them, the
    // group box and the streaming from the controller's value.
    ui->widget_GoHomeSwitch->setEnabled(checked);
    m_switch.write(checked ? 1 : 0);
}

void qFailSafe::onPageTick()
{
    qPageTemplate::onPageTick();
    // A channel not yet received reads as 0, so the slider sits at 0.
    showGoHomeSwitchPosition(m_channel.value().value_or(0));
}

void qFailSafe::onPageEnter()
{
    qPageTemplate::onPageEnter();
    m_entered = true;
    // If the last report had the switch off, a later report starts streaming through onUpdateUI
    // instead.
    if (goHomeSwitchOn)
        setGoHomeChannelStreaming(true);
}

void qFailSafe::onPageLeave()
{
    qPageTemplate::onPageLeave();
    m_entered = false;
    // Stops the stream whatever the switch shows, so push channel 0 is free once the page is left.
    setGoHomeChannelStreaming(false);
}

void qFailSafe::onUpdateUI(int index)
{
    qPageTemplate::onUpdateUI(index);
    // Every report arrives with its parameter's index; comparing it tells the switch, the action
    // and the method apart.
    if (index == m_switch.index()) {
        const std::optional<double> value = m_switch.value();
        if (!value)
            return;
        // Any nonzero value counts as on; for example, 2 enables the widgets just as 1 does.
        const bool on = *value != 0;
        for (QWidget* w :
             {ui->widget_GoHomeSwitch, static_cast<QWidget*>(ui->slider_gh), static_cast<QWidget*>(ui->CH_GoHome)})
            w->setEnabled(on);
        ui->gbGohomeStatus->setChecked(on);
        goHomeSwitchOn = on;
        // Outside enter and leave only the flag is stored, and onPageEnter acts on it later.
        if (m_entered)
            setGoHomeChannelStreaming(on);
    } else if (index == m_action.index() || index == m_method.index()) {
        // A method report also lands here, because the radio depends on both values.
        showReportedOption();
    }
}

void qFailSafe::showReportedOption()
{
    const std::optional<std::int64_t> action = m_action.integer();
    // Nothing changes until the action is known.
    if (!action)
        return;
    if (*action == kActionHover) {
        ui->RB_HOVER->setChecked(true);
        ui->gohomespinbox->setEnabled(false);
        currentOptionPicture = resourceText(res::FailSafePictures + Hover);
    } else if (*action == kActionGoHome) {
        const std::optional<std::int64_t> method = m_method.integer();
        // An empty optional never equals a mode. With the method unknown or outside 0 and 1, no
        // radio changes and the previous picture is shown again.
        if (method == kMethodGoHome) {
            ui->RB_GOHOME->setChecked(true);
            ui->gohomespinbox->setEnabled(false);
            currentOptionPicture = resourceText(res::FailSafePictures + GoHome);
        } else if (method == kMethodAltitude) {
            ui->RB_GOHOME_Alt->setChecked(true);
            ui->gohomespinbox->setEnabled(true);
            currentOptionPicture = resourceText(res::FailSafePictures + AltGoHome);
        }
    } else {
        // Any other action leaves the whole page untouched, picture included.
        return;
    }
    showPicture(currentOptionPicture);
}

void qFailSafe::showPicture(const QString& path)
{
    setBackgroundFromPixmap(ui->label_fs, path, true);
}

void qFailSafe::showGoHomeSwitchPosition(double value)
{
    ui->slider_gh->setValue(static_cast<int>(value));
    // With the group box unchecked, -1 lights neither label.
    const int lit = ui->gbGohomeStatus->isChecked() ? switchPosition(kBands, value) : -1;
    lightSwitchItem({ui->label_standby, ui->label_start}, lit);
}

void qFailSafe::setGoHomeChannelStreaming(bool on)
{
    params::setFixSend({m_channel}, on, PageBindings::kDefaultFrequency, PageBindings::kPushChannel);
}

bool qFailSafe::eventFilter(QObject* watched, QEvent* event)
{
    // Indexed by Option, so the order here must match the enum: Hover, GoHome, AltGoHome.
    const QObject* const options[] = {ui->RB_HOVER, ui->RB_GOHOME, ui->RB_GOHOME_Alt};
    for (int option = Hover; option <= AltGoHome; ++option) {
        if (watched != options[option])
            continue;
        // The picture of the option under the mouse; the reported option's again when the mouse leaves.
        if (event->type() == QEvent::Enter)
            showPicture(resourceText(res::FailSafePictures + option));
        else if (event->type() == QEvent::Leave)
            showPicture(currentOptionPicture);
    }
    // The event is never consumed; the template's filter still sees it.
    return qPageTemplate::eventFilter(watched, event);
}
