/*
 * Sets up the IOC page. A click on the group box writes the switch parameter, but the widgets show
 * only the controller's report; the two mode boxes are bound rows. Each tick moves the slider to
 * the IOC channel and lights the mode box whose band holds it. Streaming depends on m_entered and
 * iocEnabled together: enter starts it only when IOC was last reported on, a report changes it
 * only while entered, and leave always stops it.
 */
#include "pages/advanced/ioc.h"

#include "ui/resources_table.h"
#include "ui/slider_style.h"
#include "ui_ioc.h"
#include "widgets/page_bindings.h"
#include "widgets/switch_lights.h"
#include "widgets/wheel_blocker.h"

namespace {
const char* const kSwitch = "g_config.advanced_function.intelligence_orientation_enabled_0";
const char* const kMode1 = "g_config.intelligence_orientation.control_mode[1]_0";
const char* const kMode2 = "g_config.intelligence_orientation.control_mode[2]_0";
const char* const kChannel = "g_real.input.channel[COMMAND_IOC]_0";
// One band per receiver switch position, in the order Mode0, Mode1, Mode2 that updateIocIndicator
// lights.
const std::vector<std::string> kBands = {"range.ioc.mode[0]", "range.ioc.mode[1]", "range.ioc.mode[2]"};

// The modes: 0 off, 1 course lock, 2 point of interest, 3 home lock.
constexpr int kOff = 0, kCourseLock = 1, kPoi = 2, kHomeLock = 3;

} // namespace

qIOC::qIOC(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
    , ui(std::make_unique<Ui::qIOC>())
    , m_switch(kSwitch)
    , m_channel(kChannel)
{
    ui->setupUi(this);
    addBindings();
    setPageInfo({tr("IOC"), nullptr, QStringLiteral("IOC")});
    initModeCombos();
    connect(ui->gb_IOC, &QGroupBox::clicked, this, &qIOC::onIocSwitchClicked);

    // Read on entry in this order; the switch is shown by the page itself.
    bindings()->add({.name = kSwitch});
    bindings()->add({.widget = ui->Mode1, .name = kMode1});
    bindings()->add({.widget = ui->Mode2, .name = kMode2});

    if (const qResources* resources = qResources::instance()) {
        if (SliderStyle* style = resources->sliderStyle(res::PlainSlider))
            ui->slider_IOC->setStyle(style);
    }
    ui->widget->setMinimumHeight(10);
    bindChannelMapButton(ui->CH_IOC);
}

qIOC::~qIOC() = default;

void qIOC::initModeCombos()
{
    // Each item carries its mode, which the bindings write and match against the controller's.
    ui->Mode0->addItem(tr("OFF"), kOff);
    ui->Mode1->addItem(tr("Course Lock"), kCourseLock);
    ui->Mode1->addItem(tr("POI"), kPoi);
    ui->Mode2->addItem(tr("POI"), kPoi);
    ui->Mode2->addItem(tr("Home Lock"), kHomeLock);
    ui->Mode0->setEnabled(false);
    ignoreWheel(ui->Mode0);
    for (QComboBox* box : {ui->Mode0, ui->Mode1, ui->Mode2})
        box->setStyleSheet(resourceText(res::ComboPlainStyle));
    ui->label_left->setStyleSheet(resourceText(res::LabelPlainStyle));
    ui->label_right->setStyleSheet(resourceText(res::LabelPlainStyle));
}

void qIOC::onIocSwitchClicked(bool checked)
{
    // The widgets and the stream follow the controller's echo.
    m_switch.write(checked ? 1 : 0);
}

void qIOC::onPageTick()
{
    qPageTemplate::onPageTick();
    // A channel not yet received reads as 0.
    const double value = m_channel.value().value_or(0);
    ui->slider_IOC->setValue(static_cast<int>(value));
    updateIocIndicator(value);
}

void qIOC::onPageEnter()
{
    qPageTemplate::onPageEnter();
    m_entered = true;
    // If IOC was last reported off, a later report starts streaming through setIocEnabled instead.
    if (iocEnabled)
        setIocChannelSubscription(true);
}

void qIOC::onPageLeave()
{
    qPageTemplate::onPageLeave();
    m_entered = false;
    // Stops the stream whatever IOC shows, freeing push channel 0 after leaving.
    setIocChannelSubscription(false);
}

void qIOC::onUpdateUI(int index)
{
    qPageTemplate::onUpdateUI(index);
    if (index == m_switch.index()) {
        // Any nonzero value is on; a switch not yet received changes nothing.
        if (const std::optional<double> value = m_switch.value())
            setIocEnabled(*value != 0);
    }
}

void qIOC::setIocEnabled(bool on)
{
    for (QWidget* w : {static_cast<QWidget*>(ui->CH_IOC), static_cast<QWidget*>(ui->slider_IOC),
                       static_cast<QWidget*>(ui->Mode1), static_cast<QWidget*>(ui->Mode2)})
        w->setEnabled(on);
    // setChecked does not emit clicked, so showing a report never writes the switch back.
    ui->gb_IOC->setChecked(on);
    iocEnabled = on;
    // Outside enter and leave only the flag is stored, and onPageEnter acts on it.
    if (m_entered)
        setIocChannelSubscription(on);
}

void qIOC::setIocChannelSubscription(bool on)
{
    params::setFixSend({m_channel}, on, PageBindings::kDefaultFrequency, PageBindings::kPushChannel);
}

void qIOC::updateIocIndicator(double value)
{
    // With the group box unchecked, -1 lights no mode box.
    const int lit = ui->gb_IOC->isChecked() ? switchPosition(kBands, value) : -1;
    lightSwitchItem({ui->Mode0, ui->Mode1, ui->Mode2}, lit);
}
