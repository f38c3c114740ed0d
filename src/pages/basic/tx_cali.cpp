#include "pages/basic/tx_cali.h"

#include "core/prompt.h"
#include "link/connector.h"
#include "ui/main_frame_base.h"
#include "ui/resources_table.h"
#include "ui_tx_cali.h"
#include "widgets/page_bindings.h"
#include "widgets/switch_lights.h"

#include <QComboBox>
#include <QRadioButton>
#include <QSlider>

namespace {

const char* const kReceiverType = "g_config.receiver.type_0";
const char* const kControlMode[3] = {"g_config.control.control_mode[0]_0", "g_config.control.control_mode[1]_0",
                                     "g_config.control.control_mode[2]_0"};
const char* const kSwitchChannel = "g_real.input.channel[COMMAND_MODE]_0";
const std::vector<std::string> kBands = {"range.control.control_mode[0]", "range.control.control_mode[1]",
                                         "range.control.control_mode[2]"};
constexpr double kPpm = 4;
constexpr int kPushFrequency = 12;
// The page streams its one channel from index slot 4, the slot it fills itself.
const char* const kPushSlot = "fix_send_index[ 4]_0";
constexpr int kPushStart = 4;
constexpr int kTipMs = 5000;

// Column items: gaps at the even places, positions 0, 1, 2 at 1, 3, 5.
constexpr int kTopGap = 0, kUpperGap = 2, kLowerGap = 4, kBottomGap = 6;
int itemOfPosition(int position)
{
    return 2 * position + 1;
}

} // namespace

qTxCali::qTxCali(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
    , ui(std::make_unique<Ui::qTxCali>())
    , m_receiverType(kReceiverType)
    , m_switchChannel(kSwitchChannel)
    , m_shownOnlyModes{params::Param(kControlMode[1]), params::Param(kControlMode[2])}
{
    ui->setupUi(this);
    addBindings(BindingEntry::ByPage);
    setPageInfo({tr("RC"), nullptr, QStringLiteral("Remote_Control")});
    // The tab bar is hidden twice over: the style sheet gives its tabs no size, and the bar itself is hidden.
    ui->tabWidget_RC->tabBar()->hide();

    // PPM asks first, on press; the other receivers are written when clicked.
    const struct
    {
        QRadioButton* radio;
        double type;
    } receivers[] = {{ui->RB_PWM, 1}, {ui->RB_SBUS, 2}, {ui->RB_ZLINK, 3}, {ui->RB_DSM, 5}};
    for (const auto& r : receivers)
        bindings()->add({.widget = r.radio, .name = kReceiverType, .choice = r.type});
    connect(ui->RB_PPM, &QRadioButton::pressed, this, &qTxCali::onPpmPressed);

    const QString modes[] = {tr("Manual"), tr("Atti."), tr("GPS Atti."), tr("GPS Cruise"), tr("Navigation")};
    QComboBox* combos[] = {ui->ctrl_Mode0, ui->ctrl_Mode1, ui->ctrl_Mode2};
    for (int k = 0; k < 3; ++k) {
        // Position 0 offers only the modes that need no satellites.
        const int offered = k == 0 ? 2 : 5;
        for (int mode = 0; mode < offered; ++mode)
            combos[k]->addItem(modes[mode], mode);
    }
    // Position 0 is the one the pilot changes here; the other two only show the controller's modes.
    bindings()->add({.widget = ui->ctrl_Mode0, .name = kControlMode[0]});
    bindings()->add({.name = kControlMode[1]});
    bindings()->add({.name = kControlMode[2]});
    ui->ctrl_Mode1->setEnabled(false);
    ui->ctrl_Mode2->setEnabled(false);
    ui->RB_PWM->hide();
    // The page streams the switch itself from slot 4 and reads one frame per parameter, so the bindings are never
    // entered or left: they show the rows and write the picks.
    bindings()->add({.widget = ui->chU, .name = kSwitchChannel, .live = true});

    m_column = {ui->label_FS_1, ui->ctrl_Mode0, ui->label_FS_2, ui->ctrl_Mode1,
                ui->label_FS_3, ui->ctrl_Mode2, ui->label_FS_4};
    lightSwitchItem(m_column, -1);
    // The slider style draws only a horizontal groove, so the upright switch slider keeps the plain look.
    if (qConnector* connector = qConnector::instance())
        connect(connector, &qConnector::connectionChanged, this, &qTxCali::onConnectionChanged);
    setTipLabel(ui->label_tip);
    bindChannelMapButton(ui->BTN_CH_MAP);
}

qTxCali::~qTxCali() = default;

int qTxCali::columnItemOf(double value)
{
    if (const int position = switchPosition(kBands, value); position >= 0)
        return itemOfPosition(position);
    // Outside every band (their limits included): the gap between the bands it falls in.
    const params::SwitchBand top = params::switchBand(kBands[0]);
    const params::SwitchBand middle = params::switchBand(kBands[1]);
    const params::SwitchBand bottom = params::switchBand(kBands[2]);
    if (value <= bottom.min)
        return kBottomGap;
    if (value >= bottom.max && value <= middle.min)
        return kLowerGap;
    if (value >= middle.max && value <= top.min)
        return kUpperGap;
    return kTopGap;
}

void qTxCali::showModeSwitchPosition(double value)
{
    lightSwitchItem(m_column, columnItemOf(value));
}

void qTxCali::onPageTick()
{
    qPageTemplate::onPageTick();
    showShownOnlyModes();
    // No value yet reads as the centre.
    showModeSwitchPosition(m_switchChannel.value().value_or(0));
}

void qTxCali::onPageEnter()
{
    qPageTemplate::onPageEnter();
    if (mainFrame != nullptr) {
        // The link-up path enters the page again without leaving it: one connection each all the same.
        connect(mainFrame, &qMainFrameBase::s_navigator_disabled, this, &qTxCali::onNavigatorDisabled,
                Qt::UniqueConnection);
        connect(mainFrame, &qMainFrameBase::signal_showTipText, this, &qTxCali::onShowTipText, Qt::UniqueConnection);
    }
    // One read frame per parameter, as the controller has always been asked for them.
    for (const char* name : {kReceiverType, kControlMode[0], kControlMode[1], kControlMode[2]})
        params::read({params::Param(name)});
    writePushChannel(true);
}

void qTxCali::onPageLeave()
{
    qPageTemplate::onPageLeave();
    if (mainFrame != nullptr) {
        disconnect(mainFrame, &qMainFrameBase::s_navigator_disabled, this, &qTxCali::onNavigatorDisabled);
        disconnect(mainFrame, &qMainFrameBase::signal_showTipText, this, &qTxCali::onShowTipText);
    }
    writePushChannel(false);
}

void qTxCali::writePushChannel(bool on)
{
    // The slot keeps naming the switch channel when the channel stops; only frequency, start and size say off.
    params::write({{params::Param("fix_send[0].send_frequency_0"), on ? kPushFrequency : 0},
                   {params::Param(kPushSlot), m_switchChannel.index()},
                   {params::Param("fix_send[0].send_start_index_0"), on ? kPushStart : 0},
                   {params::Param("fix_send[0].send_size_0"), on ? 1 : 0}});
}

void qTxCali::onUpdateUI(int index)
{
    qPageTemplate::onUpdateUI(index);
    if (index == m_receiverType.index() && m_receiverType.value() == kPpm)
        ui->RB_PPM->setChecked(true);
    for (const params::Param& mode : m_shownOnlyModes) {
        if (mode.exists() && index == mode.index()) {
            showShownOnlyModes();
            break;
        }
    }
}

void qTxCali::showShownOnlyModes()
{
    // The PPM radio and the two shown-only combos are not rows of the bindings: PPM is written only after its
    // warning, and a disabled combo is never picked.
    QComboBox* combos[] = {ui->ctrl_Mode1, ui->ctrl_Mode2};
    for (std::size_t k = 0; k < m_shownOnlyModes.size(); ++k) {
        QComboBox* box = combos[k];
        const std::optional<double> mode = m_shownOnlyModes[k].value();
        const int item = mode ? box->findData(static_cast<int>(*mode)) : -1;
        if (item >= 0)
            box->setCurrentIndex(item);
    }
}

void qTxCali::onPpmPressed()
{
    const QString warning = resourceText(res::PpmWarning);
    const int answer = prompt::show(prompt::Icon::Warning, mainFrame, tr("Warning"), warning, {tr("Yes"), tr("No")}, 1,
                                    1);
    // The box took the release: without this the radio would stay drawn pressed.
    ui->RB_PPM->setDown(false);
    if (answer == 0)
        m_receiverType.write(kPpm);
}

void qTxCali::onNavigatorDisabled()
{
    showTip(tr("please finish the calibration!"), kTipMs);
}

void qTxCali::onShowTipText(QString text)
{
    showTip(text, kTipMs);
}

void qTxCali::onConnectionChanged(bool connected)
{
    if (!connected)
        lightSwitchItem(m_column, -1);
}
