#pragma once

#include "pages/framework/page_template.h"
#include "params/param_access.h"

class QLineEdit;
class QMenu;
class voltageCalibrationDialog;

namespace Ui {
class qVoltage;
} // namespace Ui

// The setup page of the low-voltage protection: the protection switch (on only with a battery detected), two levels
// in volts with their actions, recommended levels for LiPo packs, the battery voltage streamed while entered (also
// shown in the calibration dialog) and the voltage calibration. Its container relies on the title, the key and the
// template's arguments.
class qVoltage : public qPageTemplate
{
    Q_OBJECT
public:
    qVoltage(QWidget* parent, int helpPaneWidth, int flag, int id);
    ~qVoltage() override;

    voltageCalibrationDialog* calibrationDialog() const { return calibrationDlg; }
    QLineEdit* currentVoltageField() const;
    QMenu* recommendedMenu() const { return lipoMenu; }
    bool isProtectionOn() const { return protectionOn; }

    // Millivolts of a value in volts, to the nearest (8.03 V lies just below 8030 mV in binary).
    static int millivoltsOf(double volts);
    // The levels of a LiPo pack of this many cells, in millivolts: 3.67 V and 3.5 V a cell.
    static int firstLevelMillivolts(int cells);
    static int secondLevelMillivolts(int cells);

public slots:
    void onActionChanged();
    void onCalibration();
    void onMenuItemToggled();
    void onReset();
    void onUpdateUI(int index) override;

private:
    bool batteryDetected() const;
    // Refuses a first level below the second as they would be written, with the box that says so.
    bool levelsInOrder();
    void setProtectionWidgetsEnabled(bool enabled);

    Ui::qVoltage* ui;
    voltageCalibrationDialog* calibrationDlg; // the page's child, made once and reused
    QMenu* lipoMenu;
    bool protectionOn = false; // as the controller last reported it
    // The protection switch, told apart without a lookup per arriving value.
    params::ArrivalWatch protectionSwitch;
};
