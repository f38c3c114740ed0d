#pragma once

#include <QString>

class QWidget;
class qMotorTestDlg;
class voltageCalibrationDialog;

// What the pages and the main window do around the receiver and test dialogs, each in one call.
namespace dialogs {

// The frame-type page's motor test button: with the link up, the safety warning ("Agree" / "Decline"), and on
// "Agree" the dialog, prepared for the frame type last read (-1: none yet) and run modally; with the link down, the
// error box. Message boxes are parented to boxParent.
void runMotorTest(qMotorTestDlg* dialog, int aircraftType, QWidget* boxParent);

// The voltage page's calibration button: the page's reading ("12.4 V") into the dialog, the dialog run modally, and
// on OK the measured value in millivolts written; the calibration request follows once the controller acknowledged
// the value, and when it never does the dialog reports the failure instead. Returns whether the value was written.
bool runVoltageCalibration(voltageCalibrationDialog* dialog, const QString& currentVoltageText);

} // namespace dialogs
