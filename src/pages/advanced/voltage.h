#pragma once

#include "pages/framework/page_template.h"

class QLineEdit;
class voltageCalibrationDialog;

// The setup page of the low-voltage protection. Its container relies on the title, the key and the template's
// arguments. It shows the live battery voltage and runs the voltage calibration.
class qVoltage : public qPageTemplate
{
    Q_OBJECT
public:
    qVoltage(QWidget* parent, int helpWidth, int flag, int pageId);

    voltageCalibrationDialog* calibrationDialog() const { return calibrationDlg; }
    QLineEdit* currentVoltageField() const { return m_currentVoltage; }

public slots:
    void onCalibration();
    void onPageTick() override;

private:
    void showBatteryVoltage();

    voltageCalibrationDialog* calibrationDlg; // the page's child, made once and reused
    QLineEdit* m_currentVoltage;              // "CNT_VOLTAGE": the live reading
};
