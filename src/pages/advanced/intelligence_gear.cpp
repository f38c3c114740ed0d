#include "pages/advanced/intelligence_gear.h"

#include "params/param_access.h"
#include "ui/resources_table.h"
#include "ui/slider_style.h"
#include "ui_intelligence_gear.h"
#include "widgets/page_bindings.h"
#include "widgets/switch_lights.h"

namespace {

const char* const kGearEnabled = "g_config.advanced_function.intelligence_gear_enabled_0";
const char* const kGearChannel = "g_real.input.channel[COMMAND_GEAR]_0";
// The positions in the order of the labels: "Up" while hidden, "Down" while shown.
const std::vector<std::string> kGearBands = {"range.gear.hide", "range.gear.show"};

} // namespace

qIntelligenceGear::qIntelligenceGear(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
    , ui(std::make_unique<Ui::qIntelligenceGear>())
{
    ui->setupUi(this);
    addBindings();
    // Hidden, the radios stay as they are: the read on the next enter brings them up to date.
    followValuesOnlyWhileShown();
    setPageInfo({tr("Gear"), nullptr, QStringLiteral("Gear")});
    setTipLabel(ui->label_tip);
    ui->label_tip->hide();
    if (const qResources* resources = qResources::instance()) {
        if (SliderStyle* style = resources->sliderStyle(res::PlainSlider))
            ui->slider_IG->setStyle(style);
    }
    bindChannelMapButton(ui->CH_IG);

    bindings()->add({.widget = ui->RB_ON, .name = kGearEnabled, .choice = 1});
    bindings()->add({.widget = ui->RB_OFF, .name = kGearEnabled, .choice = 0});
    bindings()->add({.widget = ui->slider_IG, .name = kGearChannel, .live = true});
}

qIntelligenceGear::~qIntelligenceGear() = default;

void qIntelligenceGear::onPageTick()
{
    qPageTemplate::onPageTick();
    // The labels follow the switch whether the function is on or off.
    const double position = params::Param(kGearChannel).value().value_or(0);
    lightSwitchItem({ui->label_up, ui->label_down}, switchPosition(kGearBands, position));
}
