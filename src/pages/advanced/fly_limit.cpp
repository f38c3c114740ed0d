#include "pages/advanced/fly_limit.h"

#include "params/param_access.h"
#include "ui/resources_table.h"
#include "ui_fly_limit.h"
#include "widgets/page_bindings.h"

#include <optional>

namespace {

const char* const kHeightEnabled = "g_config.advanced_function.height_limit_enabled_0";
const char* const kRadiusEnabled = "g_config.advanced_function.radius_limit_enabled_0";
const char* const kAutoLanding = "g_config.flying_limit.auto_landing_enabled_0";
const char* const kMaxHeight = "g_config.flying_limit.max_height_0";
const char* const kMaxRadius = "g_config.flying_limit.max_radius_0";

} // namespace

qFlyLimit::qFlyLimit(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
    , ui(std::make_unique<Ui::qFlyLimit>())
    , switches({kHeightEnabled, kRadiusEnabled})
{
    ui->setupUi(this);
    addBindings();
    setPageInfo({tr("Limits"), nullptr, QStringLiteral("Limits")});
    ui->label_tip->setText(resourceText(res::HintText));
    ui->label_tip->setStyleSheet(resourceText(res::HintStyle));
    ui->label_tip->hide();
    ui->checkBox_AutoLanding->setEnabled(false);

    // Entering reads the parameters in the order of the rows: the two switches, the auto-landing, the maximum radius,
    // the maximum height. OFF before ON: the last radio a table walk clicks leaves the limit on, and its widgets usable.
    bindings()->add({.widget = ui->rB_FlyLimit_OFF, .name = kHeightEnabled, .choice = 0});
    bindings()->add({.widget = ui->rB_FlyLimit_ON, .name = kHeightEnabled, .choice = 1});
    bindings()->add({.widget = ui->rB_FlyLimitD_OFF, .name = kRadiusEnabled, .choice = 0});
    bindings()->add({.widget = ui->rB_FlyLimitD_ON, .name = kRadiusEnabled, .choice = 1});
    bindings()->add({.widget = ui->checkBox_AutoLanding, .name = kAutoLanding});
    bindings()->add({.widget = ui->radiusValue, .name = kMaxRadius});
    bindings()->add({.widget = ui->heightValue, .name = kMaxHeight});
    // Each limit is written whole, in this order, whichever of its widgets the user acts on.
    bindings()->addGroup({kHeightEnabled, kMaxHeight});
    bindings()->addGroup({kRadiusEnabled, kMaxRadius, kAutoLanding});
    bindings()->setHint(ui->label_tip);
}

qFlyLimit::~qFlyLimit() = default;

void qFlyLimit::onUpdateUI(int index)
{
    qPageTemplate::onUpdateUI(index);
    showSwitch(index);
}

// A switch enables its limit's widgets by the controller's value; any value but 0 is on, also one the radios do not
// stand for.
void qFlyLimit::showSwitch(int index)
{
    const int position = switches.which(index);
    if (position < 0)
        return;
    const params::Param* which = &switches.param(static_cast<std::size_t>(position));
    // The widgets follow the controller; the radios show a pick until its echo, as the bindings do.
    const std::optional<double> value = which->value();
    const std::optional<double> shown = bindings()->writeBase(*which);
    if (!value || !shown)
        return;
    const bool on = *value != 0;
    const bool outsideChoices = *shown != 0 && *shown != 1;
    if (position == 0) {
        ui->label_height->setEnabled(on);
        ui->heightValue->setEnabled(on);
        if (outsideChoices)
            ui->rB_FlyLimit_ON->setChecked(true);
    } else {
        ui->label_radius->setEnabled(on);
        ui->radiusValue->setEnabled(on);
        ui->checkBox_AutoLanding->setEnabled(on);
        if (outsideChoices)
            ui->rB_FlyLimitD_ON->setChecked(true);
    }
}
