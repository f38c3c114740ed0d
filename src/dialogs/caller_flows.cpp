/*
 * Runs two dialog flows for their callers: the motor test, gated by a link check and a safety
 * warning, and the voltage calibration, which writes the measured value and requests the
 * calibration only after that value is acknowledged. Both centre their dialog on the main window
 * and run it modally. The motor test's message boxes go through the prompt helper, translated in
 * the qAircraft context.
 */
#include "dialogs/caller_flows.h"

#include "core/prompt.h"
#include "dialogs/motor_test_dlg.h"
#include "dialogs/voltage_calibration_dialog.h"
#include "link/console_log.h"
#include "params/confirmed_write.h"
#include "params/param_access.h"
#include "ui/main_window_ref.h"
#include "ui/resources_table.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>

namespace dialogs {

namespace {

void showLinkDownError(QWidget* parent, const char* context)
{
    prompt::show(prompt::Icon::Critical, parent, QCoreApplication::translate(context, "Error"),
                 resourceText(res::NotConnectedText));
}

} // namespace

void runMotorTest(qMotorTestDlg* dialog, int aircraftType, QWidget* boxParent)
{
    if (!params::linkIsUp()) {
        showLinkDownError(boxParent, "qAircraft");
        return;
    }
    const int answer = prompt::show(
        prompt::Icon::Warning, boxParent, QCoreApplication::translate("qAircraft", "Warnings"),
        resourceText(res::MotorTestWarning),
        {QCoreApplication::translate("qAircraft", "Agree"), QCoreApplication::translate("qAircraft", "Decline")}, 1, 1);
    // Only button 0, Agree, opens the dialog; any other answer leaves without it.
    if (answer != 0)
        return;
    centerOnMainWindow(dialog);
    dialog->setAircraftType(aircraftType);
    dialog->exec();
}

bool runVoltageCalibration(voltageCalibrationDialog* dialog, const QString& currentVoltageText)
{
    dialog->fillIn(currentVoltageText);
    centerOnMainWindow(dialog);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    const double volts = dialog->calibrationBox()->value();
    const std::optional<std::uint16_t> millivolts = voltageCalibrationDialog::millivoltsFor(volts);
    // A reading that millivoltsFor cannot turn into a 16-bit millivolt value writes nothing and
    // returns false.
    if (!millivolts) {
        debugPrint(3, "Voltage", "calibration value %.2f V out of range, nothing written", volts);
        return false;
    }
    // The controller calibrates against the value it holds when the request arrives: the request goes only once the
    // value is acknowledged, never beside a value that may still be lost.
    return params::writeConfirmed(
        params::Param(voltageCalibrationDialog::kTargetParameter), *millivolts, dialog, [dialog](bool acknowledged) {
            if (acknowledged) {
                // Writing 1 to the state parameter is the calibration request itself.
                params::Param(voltageCalibrationDialog::kStateParameter).write(1);
                return;
            }
            debugPrint(3, "Voltage", "the measured voltage was not acknowledged; no calibration requested");
            dialog->reportCalibrationFailed();
        });
}

} // namespace dialogs
