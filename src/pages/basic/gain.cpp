#include "pages/basic/gain.h"

#include "ui/resources_table.h"
#include "ui_gain.h"
#include "widgets/page_bindings.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>

namespace {

constexpr int kKnobStreamFrequency = 10;

using Knob = KnobTuning::Knob;

// The advanced gains, in the order they are read; the vertical disturbance gain is read but has no box.
const char* const kAttiP = "g_config.control.atti_p_0";
const char* const kAttiI = "g_config.control.atti_i_0";
const char* const kAttiV = "g_config.control.atti_v_0";
const char* const kVerticalP = "g_config.control.vertical_p_0";
const char* const kVerticalI = "g_config.control.vertical_i_0";
const char* const kVerticalV = "g_config.control.vertical_v_0";

// The knobs in the order the controller has always been asked for their channels and scales.
constexpr Knob kStreamOrder[] = {KnobTuning::BasicPitch,   KnobTuning::BasicRoll, KnobTuning::BasicTail,
                                 KnobTuning::AttiVertical, KnobTuning::AttiPitch, KnobTuning::AttiRoll};

} // namespace

qGain::qGain(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
    , ui(std::make_unique<Ui::qGain>())
    , m_basic(new PageBindings(this, kKnobStreamFrequency))
    , m_advanced(new PageBindings(this))
    , m_knobs(m_basic)
{
    ui->setupUi(this);
    setPageInfo({tr("Gain"), nullptr, QStringLiteral("Gain")});
    QTabWidget* tabWidget = ui->Gain_tabWidget;
    tabWidget->setTabText(0, QStringLiteral("BasicParameters"));
    tabWidget->setTabText(1, QStringLiteral("AdvanceParameters"));
    tabWidget->setContentsMargins(3, 3, 3, 3);
    // The style sheet gives the tabs no size, but the bar still takes its height; the page's own buttons switch tabs.
    tabWidget->tabBar()->hide();
    for (QLabel* tip : {ui->label_tip1, ui->label_tip2}) {
        tip->setText(resourceText(res::HintText));
        tip->setStyleSheet(resourceText(res::HintStyle));
        tip->hide();
    }

    // The basic tab: the knob word, the six gains written together, then the knob channels, and the knob scales
    // streamed while the page is shown.
    const struct
    {
        Knob knob;
        ZudSpinBox* box;
        QPushButton* button;
        QLabel* effective;
    } gains[] = {
        {KnobTuning::BasicPitch, ui->SB_basic_pitch_3, ui->BTN_basic_pitch, ui->label_basic_pitch},
        {KnobTuning::BasicRoll, ui->SB_basic_roll_3, ui->BTN_basic_roll, ui->label_basic_roll},
        {KnobTuning::BasicTail, ui->SB_basic_yaw_3, ui->BTN_basic_yaw, ui->label_basic_yaw},
        {KnobTuning::AttiPitch, ui->SB_atti_pitch_3, ui->BTN_atti_pitch, ui->label_atti_pitch},
        {KnobTuning::AttiRoll, ui->SB_atti_roll_3, ui->BTN_atti_roll, ui->label_atti_roll},
        {KnobTuning::AttiVertical, ui->SB_atti_v_3, ui->BTN_atti_v, ui->label_atti_v},
    };
    m_basic->add({.name = KnobTuning::kEnabledBits});
    std::vector<QWidget*> basicBoxes;
    for (const auto& g : gains) {
        m_basic->add({.widget = g.box, .name = KnobTuning::namesOf(g.knob).gain});
        basicBoxes.push_back(g.box);
        m_knobButtons[g.knob] = g.button;
        m_gainLabels[g.knob] = g.effective;
    }
    m_basic->addBatch(basicBoxes);
    for (Knob knob : kStreamOrder)
        m_basic->add({.name = KnobTuning::namesOf(knob).channel});
    for (Knob knob : kStreamOrder)
        m_basic->add({.name = KnobTuning::namesOf(knob).scale, .live = true});
    m_basic->setHint(ui->label_tip1);

    m_advanced->add({.widget = ui->SB_PitchP, .name = kAttiP});
    m_advanced->add({.widget = ui->SB_PitchI, .name = kAttiI});
    m_advanced->add({.widget = ui->SB_PitchV, .name = kAttiV});
    m_advanced->add({.name = kVerticalP});
    m_advanced->add({.widget = ui->SB_VerticalI, .name = kVerticalI});
    m_advanced->add({.widget = ui->SB_VerticalV, .name = kVerticalV});
    m_advanced->addBatch({ui->SB_PitchP, ui->SB_PitchI, ui->SB_PitchV, ui->SB_VerticalI, ui->SB_VerticalV});
    m_advanced->setHint(ui->label_tip2);

    connect(ui->pB_DEFAULT, &QPushButton::clicked, this, &qGain::onReset);
    connect(ui->pB_Basic, &QPushButton::clicked, this, &qGain::ChangeTabPage);
    connect(ui->pB_Advance, &QPushButton::clicked, this, &qGain::ChangeTabPage);
    createKnobMenu();
    bindChannelMapButton(ui->BTN_CH_MAP);
}

qGain::~qGain() = default;

void qGain::createKnobMenu()
{
    m_knobMenu = attachKnobMenu(this, m_knobButtons, tr("INH"), &qGain::onBTNPressed, &qGain::onMenuItemToggled);
}

void qGain::onBTNPressed()
{
    if (auto* button = qobject_cast<QPushButton*>(sender()))
        m_pressedKnobButton = button;
}

void qGain::onMenuItemToggled()
{
    const auto* action = qobject_cast<QAction*>(sender());
    if (action == nullptr)
        return;
    for (int k = 0; k < KnobTuning::kKnobs; ++k) {
        if (m_knobButtons[k] == m_pressedKnobButton) {
            m_knobs.assign(static_cast<Knob>(k), action->data().toInt());
            return;
        }
    }
}

void qGain::onPageTick()
{
    qPageTemplate::onPageTick();
    for (int k = 0; k < KnobTuning::kKnobs; ++k)
        m_knobButtons[k]->setText(m_knobs.buttonText(static_cast<Knob>(k)));
    for (int k = 0; k < KnobTuning::kKnobs; ++k)
        m_gainLabels[k]->setText(m_knobs.effectiveGainText(static_cast<Knob>(k)));
    // Both tabs are marked, whichever is shown.
    m_basic->tick();
    m_advanced->tick();
}

void qGain::onPageEnter()
{
    qPageTemplate::onPageEnter();
    ui->Gain_tabWidget->setCurrentIndex(0);
    m_basic->enter();
}

void qGain::onPageLeave()
{
    qPageTemplate::onPageLeave();
    m_basic->leave();
}

void qGain::onUpdateUI(int index)
{
    qPageTemplate::onUpdateUI(index);
    m_basic->onUpdateUI(index);
    m_advanced->onUpdateUI(index);
}

void qGain::ChangeTabPage()
{
    QTabWidget* tabWidget = ui->Gain_tabWidget;
    if (tabWidget->currentIndex() == 0) {
        tabWidget->setCurrentIndex(1);
        if (basicPageBase != nullptr)
            basicPageBase->showHtmlHelp(QStringLiteral("Gain_AdvanceParameters"));
        m_advanced->enter();
    } else {
        tabWidget->setCurrentIndex(0);
        if (basicPageBase != nullptr)
            basicPageBase->showHtmlHelp(QStringLiteral("Gain_BasicParameters"));
    }
}

void qGain::onReset()
{
    // The knob channels and the vertical disturbance gain keep their values.
    std::vector<params::Param> reset{params::Param(KnobTuning::kEnabledBits)};
    for (Knob knob : {KnobTuning::BasicPitch, KnobTuning::BasicRoll, KnobTuning::BasicTail, KnobTuning::AttiPitch,
                      KnobTuning::AttiRoll, KnobTuning::AttiVertical})
        reset.emplace_back(KnobTuning::namesOf(knob).gain);
    for (const char* name : {kAttiP, kAttiI, kAttiV, kVerticalI, kVerticalV})
        reset.emplace_back(name);
    params::reset(reset);
}
