/*
 * Binds the five idle-speed radios to one parameter, each radio writing its own index as the
 * value. It also offers a reset of that single parameter to its default.
 */
#include "pages/advanced/motor.h"

#include "params/param_access.h"
#include "ui/resources_table.h"
#include "ui_motor.h"
#include "widgets/page_bindings.h"

namespace {
const char* const kIdleLevel = "g_config.engine.idle_level_0";
} // namespace

qMotor::qMotor(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
    , ui(std::make_unique<Ui::qMotor>())
{
    ui->setupUi(this);
    addBindings();
    setPageInfo({tr("Motor"), nullptr, QStringLiteral("Motor")});

    const qResources* resources = qResources::instance();
    QRadioButton* const levels[] = {ui->radioButtonL, ui->radioButtonLR, ui->radioButtonR, ui->radioButtonHR,
                                    ui->radioButtonH};
    // Radio i writes value i: L is 0, LR 1, R 2, HR 3 and H 4.
    for (int level = 0; level < 5; ++level) {
        // The scale shows through: only the chosen level carries a marker.
        if (resources != nullptr)
            levels[level]->setStyleSheet(resources->text(res::IdleSpeedRadioStyle));
        bindings()->add({.widget = levels[level], .name = kIdleLevel, .choice = level});
    }
}

qMotor::~qMotor() = default;

void qMotor::onReset()
{
    // A list of just one parameter, the idle level.
    resetToDefaults({params::Param(kIdleLevel)});
}
