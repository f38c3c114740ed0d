#include "pages/advanced/fly_limit.h"

#include "link/console_log.h"
#include "params/param_access.h"
#include "ui/resources_table.h"
#include "ui_fly_limit.h"
#include "widgets/page_bindings.h"

#include <functional>
#include <optional>
#include <string>

namespace {

const char* const kHeightEnabled = "g_config.advanced_function.height_limit_enabled_0";
const char* const kRadiusEnabled = "g_config.advanced_function.radius_limit_enabled_0";
const char* const kAutoLanding = "g_config.flying_limit.auto_landing_enabled_0";
const char* const kMaxHeight = "g_config.flying_limit.max_height_0";
const char* const kMaxRadius = "g_config.flying_limit.max_radius_0";

constexpr int kTipStyle = 160;
constexpr int kTipText = 161;

QString resourceText(int slot)
{
    const qResources* resources = qResources::instance();
    return resources ? resources->text(slot) : QString();
}

} // namespace

struct qFlyLimit::Member
{
    params::Param param;
    // None while the widget holds no number to write (a box with a number outside its range).
    std::function<std::optional<double>()> shown;
};

qFlyLimit::qFlyLimit(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
    , ui(std::make_unique<Ui::qFlyLimit>())
{
    ui->setupUi(this);
    addBindings();
    setPageInfo({tr("Limits"), nullptr, QStringLiteral("Limits")});
    ui->label_tip->setText(resourceText(kTipText));
    ui->label_tip->setStyleSheet(resourceText(kTipStyle));
    ui->label_tip->hide();
    ui->checkBox_AutoLanding->setEnabled(false);

    const auto checked = [](QAbstractButton* on) {
        return [on] { return std::optional<double>(on->isChecked() ? 1.0 : 0.0); };
    };
    const auto number = [](ZudSpinBox* box) {
        return [box] {
            if (box->holdsOutOfRange()) {
                box->showAllowedRange();
                return std::optional<double>();
            }
            return std::optional<double>(box->value());
        };
    };
    m_height = std::make_unique<Group>(Group{{params::Param(kHeightEnabled), checked(ui->rB_FlyLimit_ON)},
                                             {params::Param(kMaxHeight), number(ui->heightValue)}});
    m_radius = std::make_unique<Group>(Group{{params::Param(kRadiusEnabled), checked(ui->rB_FlyLimitD_ON)},
                                             {params::Param(kMaxRadius), number(ui->radiusValue)},
                                             {params::Param(kAutoLanding), checked(ui->checkBox_AutoLanding)}});

    const struct
    {
        const Group& group;
        int member;
        QWidget* widget;
    } acts[] = {
        {*m_height, 0, ui->rB_FlyLimit_OFF},      {*m_height, 0, ui->rB_FlyLimit_ON},  {*m_height, 1, ui->heightValue},
        {*m_radius, 0, ui->rB_FlyLimitD_OFF},     {*m_radius, 0, ui->rB_FlyLimitD_ON}, {*m_radius, 1, ui->radiusValue},
        {*m_radius, 2, ui->checkBox_AutoLanding},
    };
    for (const auto& act : acts)
        connectBefore(act.group, act.member, act.widget);

    // Entering reads the parameters in the order of the rows: the two switches, the auto-landing, the maximum radius,
    // the maximum height. OFF before ON: the last radio a table walk clicks leaves the limit on, and its widgets usable.
    bindings()->add({.widget = ui->rB_FlyLimit_OFF, .name = kHeightEnabled, .choice = 0});
    bindings()->add({.widget = ui->rB_FlyLimit_ON, .name = kHeightEnabled, .choice = 1});
    bindings()->add({.widget = ui->rB_FlyLimitD_OFF, .name = kRadiusEnabled, .choice = 0});
    bindings()->add({.widget = ui->rB_FlyLimitD_ON, .name = kRadiusEnabled, .choice = 1});
    bindings()->add({.widget = ui->checkBox_AutoLanding, .name = kAutoLanding});
    bindings()->add({.widget = ui->radiusValue, .name = kMaxRadius});
    bindings()->add({.widget = ui->heightValue, .name = kMaxHeight});
    bindings()->setHint(ui->label_tip);

    for (const auto& act : acts)
        connectAfter(act.group, act.member, act.widget);
}

qFlyLimit::~qFlyLimit() = default;

void qFlyLimit::connectBefore(const Group& group, int acted, QWidget* widget)
{
    const auto write = [this, &group, acted] { writeMembers(group, 0, acted); };
    if (auto* box = qobject_cast<ZudSpinBox*>(widget))
        connect(box, &ZudSpinBox::edited, this, write);
    else
        connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, this, write);
}

void qFlyLimit::connectAfter(const Group& group, int acted, QWidget* widget)
{
    const auto write = [this, &group, acted] {
        writeMembers(group, acted + 1, int(group.size()));
        readMissing(group, acted);
    };
    if (auto* box = qobject_cast<ZudSpinBox*>(widget))
        connect(box, &ZudSpinBox::edited, this, write);
    else
        connect(static_cast<QAbstractButton*>(widget), &QAbstractButton::clicked, this, write);
}

void qFlyLimit::writeMembers(const Group& group, int from, int to)
{
    for (int i = from; i < to; ++i) {
        const Member& member = group[std::size_t(i)];
        if (!member.param.hasFreshValue())
            continue;
        if (const std::optional<double> shown = member.shown())
            member.param.write(*shown);
    }
}

void qFlyLimit::readMissing(const Group& group, int acted)
{
    std::vector<params::Param> missing;
    std::string names;
    for (int i = 0; i < int(group.size()); ++i) {
        const params::Param& param = group[std::size_t(i)].param;
        if (i == acted || param.hasFreshValue())
            continue;
        missing.push_back(param);
        names += (names.empty() ? "" : ", ") + param.name();
    }
    if (missing.empty())
        return;
    debugPrint(3, "Cmd Mgr", "Not written beside the choice: no value from the controller yet for %s; reading it",
               names.c_str());
    params::read(missing);
}

void qFlyLimit::onUpdateUI(int index)
{
    qPageTemplate::onUpdateUI(index);
    showSwitch(index);
}

// A switch enables its limit's widgets by the controller's value; any value but 0 is on, also one the radios do not
// stand for.
void qFlyLimit::showSwitch(int index)
{
    const params::Param& height = (*m_height)[0].param;
    const params::Param& radius = (*m_radius)[0].param;
    const params::Param* which = index == height.index() ? &height : index == radius.index() ? &radius : nullptr;
    if (which == nullptr)
        return;
    // The widgets follow the controller; the radios show a pick until its echo, as the bindings do.
    const std::optional<double> value = which->value();
    const std::optional<double> shown = bindings()->writeBase(*which);
    if (!value || !shown)
        return;
    const bool on = *value != 0;
    const bool outsideChoices = *shown != 0 && *shown != 1;
    if (which == &height) {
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
