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
    , m_bindings(new PageBindings(this))
{
    ui->setupUi(this);
    setPageInfo({tr("Motor"), nullptr, QStringLiteral("Motor")});

    const qResources* resources = qResources::instance();
    QRadioButton* const levels[] = {ui->radioButtonL, ui->radioButtonLR, ui->radioButtonR, ui->radioButtonHR,
                                    ui->radioButtonH};
    for (int level = 0; level < 5; ++level) {
        // The scale shows through: only the chosen level carries a marker.
        if (resources != nullptr)
            levels[level]->setStyleSheet(resources->text(res::IdleSpeedRadioStyle));
        m_bindings->add({.widget = levels[level], .name = kIdleLevel, .choice = level});
    }
}

qMotor::~qMotor() = default;

void qMotor::onReset()
{
    params::reset({params::Param(kIdleLevel)});
}

void qMotor::onPageEnter()
{
    qPageTemplate::onPageEnter();
    m_bindings->enter();
}

void qMotor::onPageLeave()
{
    qPageTemplate::onPageLeave();
    m_bindings->leave();
}

void qMotor::onUpdateUI(int index)
{
    qPageTemplate::onUpdateUI(index);
    m_bindings->onUpdateUI(index);
}
