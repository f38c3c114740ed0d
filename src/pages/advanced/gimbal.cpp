/*
 * Builds the gimbal page from one binding row per widget and handles only the enable switch
 * itself. The twelve names live in one static list that the reset button walks. The binding rows
 * follow the same order, so entering reads the parameters in it. One reverse byte is shared by two
 * checkboxes, each bound to one bit. Reports of the enable parameter check the matching radio and
 * enable or disable the control groups. Every other report is left to the template's bindings.
 */
#include "pages/advanced/gimbal.h"

#include "ui/resources_table.h"
#include "ui_gimbal.h"
#include "widgets/page_bindings.h"

namespace {

const char* const kEnabled = "g_config.advanced_function.pantilt_enabled_0";
const char* const kFrequency = "g_config.pantilt.output_frequency_0";
const char* const kPitchMin = "g_config.pantilt.pitch_travel.travel_min_0";
const char* const kPitchMax = "g_config.pantilt.pitch_travel.travel_max_0";
const char* const kPitchCenter = "g_config.pantilt.pitch_travel.travel_center_0";
const char* const kRollMin = "g_config.pantilt.roll_travel.travel_min_0";
const char* const kRollMax = "g_config.pantilt.roll_travel.travel_max_0";
const char* const kRollCenter = "g_config.pantilt.roll_travel.travel_center_0";
const char* const kPitchGain = "g_config.pantilt.pitch_gain_0";
const char* const kRollGain = "g_config.pantilt.roll_gain_0";
const char* const kReverse = "g_config.pantilt.reverse_output_0";
const char* const kPitchSpeed = "g_config.pantilt.pitch_speed_0";

// Bits of the reverse byte; the others are not the page's and are written back as the controller holds them.
constexpr int kPitchReverseBit = 0;
constexpr int kRollReverseBit = 1;

} // namespace

const std::vector<const char*>& qGimbal::parameterNames()
{
    // Built once on the first call and shared after that; resetToDefaults receives the parameters
    // in this order.
    static const std::vector<const char*> names = {kEnabled,     kFrequency, kPitchMin, kPitchMax,
                                                   kPitchCenter, kRollMin,   kRollMax,  kRollCenter,
                                                   kPitchGain,   kRollGain,  kReverse,  kPitchSpeed};
    return names;
}

qGimbal::qGimbal(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
    , ui(new Ui::qGimbal)
    , m_enabled(kEnabled)
{
    ui->setupUi(this);
    addBindings();
    setPageInfo({tr("Gimbal"), nullptr, QStringLiteral("Gimbal")});
    if (const qResources* resources = qResources::instance()) {
        ui->label_tip->setText(resources->text(res::HintText));
        ui->label_tip->setStyleSheet(resources->text(res::HintStyle));
    }
    ui->label_tip->hide();
    // Each item carries its hertz as data; for example, the "200hz" item carries 200.
    for (int hertz : {50, 100, 200, 400})
        ui->comboBoxFrq->addItem(tr("%1hz").arg(hertz), hertz);

    // Rows in the order of the parameter list, so that entering reads it in that order.
    bindings()->add({.widget = ui->RB_ON, .name = kEnabled, .choice = 1});
    bindings()->add({.widget = ui->RB_OFF, .name = kEnabled, .choice = 0});
    bindings()->add({.widget = ui->comboBoxFrq, .name = kFrequency});
    bindings()->add({.widget = ui->PitchMin, .name = kPitchMin});
    bindings()->add({.widget = ui->PitchMax, .name = kPitchMax});
    bindings()->add({.widget = ui->PitchCenter, .name = kPitchCenter});
    bindings()->add({.widget = ui->RollMin, .name = kRollMin});
    bindings()->add({.widget = ui->RollMax, .name = kRollMax});
    bindings()->add({.widget = ui->RollCenter, .name = kRollCenter});
    bindings()->add({.widget = ui->PitchFeedback, .name = kPitchGain});
    bindings()->add({.widget = ui->RollFeedback, .name = kRollGain});
    // Two rows share one parameter, each checkbox owning a single bit: pitch is bit 0 (value 1)
    // and roll is bit 1 (value 2), so both ticked gives 3.
    bindings()->add({.widget = ui->checkBox_pitch_rev, .name = kReverse, .bit = kPitchReverseBit});
    bindings()->add({.widget = ui->checkBox_roll_rev, .name = kReverse, .bit = kRollReverseBit});
    bindings()->add({.widget = ui->PitchCmdSpeed, .name = kPitchSpeed});
    // Any travel's Enter writes all six, in this order; no order of maximum, centre and minimum is asked for.
    bindings()->addBatch({ui->PitchMax, ui->PitchCenter, ui->PitchMin, ui->RollMax, ui->RollCenter, ui->RollMin});
    // An Enter in either gain writes both gains, pitch then roll.
    bindings()->addBatch({ui->PitchFeedback, ui->RollFeedback});
    bindings()->setHint(ui->label_tip);

    connect(ui->PB_DEFAULT, &QPushButton::clicked, this, &qGimbal::onReset);
    bindChannelMapButton(ui->BTN_PITCH);
}

qGimbal::~qGimbal()
{
    // The page owns ui, which the constructor allocates with new.
    delete ui;
}

void qGimbal::setGimbalControlsEnabled(bool on)
{
    // Enables or disables the control groups and the frequency box together.
    for (QWidget* w :
         std::initializer_list<QWidget*>{ui->groupBox, ui->groupBox_3, ui->gbManualControlSpeed, ui->comboBoxFrq})
        w->setEnabled(on);
}

void qGimbal::onReset()
{
    std::vector<params::Param> list;
    // Builds a fresh Param per name, in list order.
    for (const char* name : parameterNames())
        list.emplace_back(name);
    resetToDefaults(list);
}

void qGimbal::onUpdateUI(int index)
{
    qPageTemplate::onUpdateUI(index);
    // Nothing happens while the enable parameter does not exist; the index check drops every other
    // report.
    if (!m_enabled.exists() || index != m_enabled.index())
        return;
    // Any value but 0 is on; the switch shows a click until the controller echoes it.
    const std::optional<double> on = bindings()->writeBase(m_enabled);
    if (!on)
        return;
    (*on != 0 ? ui->RB_ON : ui->RB_OFF)->setChecked(true);
    setGimbalControlsEnabled(*on != 0);
}
