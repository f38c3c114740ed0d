#include "pages/basic/gain.h"

#include "pages/framework/gains_panel.h"
#include "ui/resources_table.h"
#include "ui_gain.h"
#include "widgets/page_bindings.h"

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
    , m_basic(&addBindings(BindingEntry::ReadAndStream, kKnobStreamFrequency))
    , m_advanced(&addBindings(BindingEntry::ByPage))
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
    m_basic->add({.name = KnobTuning::kEnabledBits});
    m_gains = new GainsPanel(this, *m_basic, GainsPanel::gainsOf(*ui), tr("INH"), KnobTuning::StrayChannel::Marked);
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
    bindChannelMapButton(ui->BTN_CH_MAP);
}

qGain::~qGain() = default;

QMenu* qGain::knobMenu() const
{
    return m_gains->knobMenu();
}

// Both tabs' boxes are marked at each tick, whichever tab is shown.
void qGain::onPageTick()
{
    qPageTemplate::onPageTick();
    m_gains->showKnobs();
}

// The basic tab's bindings are entered with the page; the advanced tab's as the tab opens.
void qGain::onPageEnter()
{
    qPageTemplate::onPageEnter();
    ui->Gain_tabWidget->setCurrentIndex(0);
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
    resetToDefaults(reset);
}
