/*
 * Builds the low-voltage protection page and keeps it in step with the controller. The two levels
 * are bound as volts but sent as millivolts, and the two sets of action radios each send their own
 * code. The battery reading is streamed into both the page's field and the calibration dialog's
 * field. The protection switch is handled by hand: it is written only when a battery is detected,
 * and protectionOn is updated only from the controller's reports in onUpdateUI. The LiPo menu and
 * any commit of the levels both write millivolts, and a commit goes through only if the first
 * level is not below the second.
 */
#include "pages/advanced/voltage.h"

#include "core/prompt.h"
#include "dialogs/caller_flows.h"
#include "dialogs/voltage_calibration_dialog.h"
#include "pages/framework/status_word.h"
#include "params/console_out.h"
#include "ui/main_window_ref.h"
#include "ui/resources_table.h"
#include "ui_voltage.h"
#include "widgets/page_bindings.h"

#include <QMenu>

#include <cmath>

namespace {

const char* const kProtection = "g_config.advanced_function.voltage_protection_enabled_0";
const char* const kLevel1 = "g_config.voltage.level_1_protect_0";
const char* const kLevel2 = "g_config.voltage.level_2_protect_0";
const char* const kLevel1Action = "g_config.voltage.level_1_protect_type_0";
const char* const kLevel2Action = "g_config.voltage.level_2_protect_type_0";
const char* const kBatteryVoltage = "g_real.status.main_battery_voltage_0";
constexpr double kMillivoltsPerVolt = 1000;
// The power module's two flags in the status word: both set when a battery feeds the controller through it.
constexpr int kPmuBecConnected = 4;
constexpr int kPmuCanConnected = 5;

} // namespace

qVoltage::qVoltage(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
    , ui(new Ui::qVoltage)
    , protectionSwitch({kProtection})
{
    ui->setupUi(this);
    addBindings();
    setPageInfo({tr("Voltage"), nullptr, QStringLiteral("Voltage")});
    // With no resources table the tip label keeps the text and style it was given in setupUi.
    if (const qResources* resources = qResources::instance()) {
        ui->label_tip->setText(resources->text(res::HintText));
        ui->label_tip->setStyleSheet(resources->text(res::HintStyle));
    }
    ui->label_tip->hide();

    calibrationDlg = new voltageCalibrationDialog(this);
    calibrationDlg->hide();

    lipoMenu = new QMenu(ui->BTN_RECOMMENDED_SETTINGS);
    // Each menu entry carries its cell count as data, so entries[cells - 2] pairs 2 cells with "2S
    // LiPo" and 6 cells with "6S LiPo".
    const QString entries[] = {tr("2S LiPo"), tr("3S LiPo"), tr("4S LiPo"), tr("5S LiPo"), tr("6S LiPo")};
    for (int cells = 2; cells <= 6; ++cells) {
        QAction* entry = lipoMenu->addAction(entries[cells - 2]);
        entry->setData(cells);
        connect(entry, &QAction::triggered, this, &qVoltage::onMenuItemToggled);
    }
    ui->BTN_RECOMMENDED_SETTINGS->setMenu(lipoMenu);

    connect(ui->pbCalibration, &QPushButton::clicked, this, &qVoltage::onCalibration);
    connect(ui->rbProtectionOn, &QRadioButton::clicked, this, &qVoltage::onActionChanged);
    connect(ui->rbProtectionOff, &QRadioButton::clicked, this, &qVoltage::onActionChanged);

    // The switch is the page's own: switching on needs a battery, and the groups follow it.
    bindings()->add({.name = kProtection});
    // The levels in volts, in the table's range: no level can wrap in its 16 bits.
    for (auto [box, name] : {std::pair{ui->sbFirstWarnning, kLevel1}, std::pair{ui->sbSecondWarnning, kLevel2}})
        bindings()->add({.widget = box, .name = name, .scale = kMillivoltsPerVolt, .decimals = 1});
    bindings()->addBatch({ui->sbFirstWarnning, ui->sbSecondWarnning});
    // The check ignores which widget is committing and always judges both levels together.
    bindings()->setCommitCheck([this](QWidget*) { return levelsInOrder(); });
    bindings()->add({.widget = ui->rbFirstNothing, .name = kLevel1Action, .choice = 0});
    bindings()->add({.widget = ui->rbFirstGhLanding, .name = kLevel1Action, .choice = 1});
    bindings()->add({.widget = ui->rbSecondNothing, .name = kLevel2Action, .choice = 0});
    bindings()->add({.widget = ui->rbDecending, .name = kLevel2Action, .choice = 2});
    // The live reading goes to the dialog too, whether it is open or not.
    for (QLineEdit* field : {ui->CNT_VOLTAGE, calibrationDlg->currentVoltageField()})
        bindings()->add({.widget = field,
                         .name = kBatteryVoltage,
                         .scale = kMillivoltsPerVolt,
                         .decimals = 1,
                         .live = true,
                         .suffix = QStringLiteral(" V")});
    bindings()->setHint(ui->label_tip);
}

qVoltage::~qVoltage()
{
    delete ui;
}

QLineEdit* qVoltage::currentVoltageField() const
{
    return ui->CNT_VOLTAGE;
}

int qVoltage::millivoltsOf(double volts)
{
    // The value is rounded, not truncated: 8.03 V gives 8029.999… before rounding and 8030 after
    // it, where a plain cast would give 8029.
    return static_cast<int>(std::lround(volts * kMillivoltsPerVolt));
}

int qVoltage::firstLevelMillivolts(int cells)
{
    // For example, 3 cells give 11.01 V, which is 11010 mV.
    return millivoltsOf(cells * 3.67);
}

int qVoltage::secondLevelMillivolts(int cells)
{
    // For example, 3 cells give 10.5 V, which is 10500 mV, below the first level of 11010 mV.
    return millivoltsOf(cells * 3.5);
}

bool qVoltage::batteryDetected() const
{
    const StatusWord status = StatusWord::fromCache();
    // The check fails if no status word is cached yet, or if either of the two power-module flags
    // is clear.
    return status.present() && status.bit(kPmuBecConnected) && status.bit(kPmuCanConnected);
}

bool qVoltage::levelsInOrder()
{
    // Judged on the millivolts the write sends, not the boxes' rounding: a level the box shows as 10.6 V may be
    // 10649 mV, which a first level typed as 10.6 V would be below. A box that refuses its text has none: the batch
    // refuses it with its range instead.
    const std::optional<double> first = bindings()->numberToWrite(ui->sbFirstWarnning);
    const std::optional<double> second = bindings()->numberToWrite(ui->sbSecondWarnning);
    // A missing number passes, and so do equal levels; only a second level above the first is
    // refused.
    if (!first || !second || *second <= *first)
        return true;
    prompt::show(prompt::Icon::Critical, mainWindowWidget(), tr("Error"),
                 tr("The voltage value written in the First level protection should be larger than the Second level "
                    "protection!"),
                 {tr("OK")});
    return false;
}

void qVoltage::setProtectionWidgetsEnabled(bool enabled)
{
    for (QWidget* group : {static_cast<QWidget*>(ui->groupBox), static_cast<QWidget*>(ui->gbFirstProtection),
                           static_cast<QWidget*>(ui->gbSecondProtection)})
        group->setEnabled(enabled);
}

void qVoltage::onActionChanged()
{
    const params::Param protection(kProtection);
    if (sender() == ui->rbProtectionOn) {
        // protectionOn reflects the controller's last report, so clicking the radio that is
        // already on writes nothing again.
        if (protectionOn)
            return;
        if (!batteryDetected()) {
            prompt::show(prompt::Icon::Critical, mainWindowWidget(), tr("Error"), tr("No Battery detected!"),
                         {tr("OK")});
            // Checking Off again keeps the radios from showing protection on when nothing was
            // written. protectionOn stays false.
            ui->rbProtectionOff->setChecked(true);
            return;
        }
        protection.write(1);
        setProtectionWidgetsEnabled(true);
    } else if (sender() == ui->rbProtectionOff) {
        if (!protectionOn)
            return;
        // protectionOn is not changed here; it changes only when the controller echoes the new
        // value back through onUpdateUI.
        setProtectionWidgetsEnabled(false);
        protection.write(0);
    }
}

void qVoltage::onCalibration()
{
    // The dialog receives the field's text exactly as shown, including the " V" suffix.
    dialogs::runVoltageCalibration(calibrationDlg, ui->CNT_VOLTAGE->text());
}

void qVoltage::onMenuItemToggled()
{
    const auto* entry = qobject_cast<QAction*>(sender());
    if (entry == nullptr)
        return;
    const int cells = entry->data().toInt();
    consoleOut("battery type: %d \n", cells);
    // The boxes show what the controller takes of the preset, not a number typed before it.
    endEdits();
    params::Param(kLevel1).write(firstLevelMillivolts(cells));
    params::Param(kLevel2).write(secondLevelMillivolts(cells));
}

void qVoltage::onReset()
{
    // The streamed battery voltage is not part of the reset; only the switch, the two levels and
    // their two actions are.
    resetToDefaults({params::Param(kProtection), params::Param(kLevel1), params::Param(kLevel2),
                     params::Param(kLevel1Action), params::Param(kLevel2Action)});
}

void qVoltage::onUpdateUI(int index)
{
    qPageTemplate::onUpdateUI(index);
    // Only arrivals of the first value watched by protectionSwitch, the switch itself, go past
    // this point.
    if (protectionSwitch.which(index) != 0)
        return;
    const std::optional<double> reported = protectionSwitch.param(0).value();
    // An arrival with no readable value leaves the radios and the groups as they were.
    if (!reported)
        return;
    protectionOn = *reported != 0;
    (protectionOn ? ui->rbProtectionOn : ui->rbProtectionOff)->setChecked(true);
    setProtectionWidgetsEnabled(protectionOn);
}
