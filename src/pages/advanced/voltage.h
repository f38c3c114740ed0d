#pragma once

#include "pages/framework/page_template.h"

class PageBindings;
class QLineEdit;
class voltageCalibrationDialog;

// The setup page of the low-voltage protection. Its container relies on the title, the key and the template's
// arguments. It streams the battery voltage while shown, shows it live (also in the calibration dialog) and runs the
// voltage calibration.
class qVoltage : public qPageTemplate
{
    Q_OBJECT
public:
    qVoltage(QWidget* parent, int helpPaneWidth, int flag, int id);

    voltageCalibrationDialog* calibrationDialog() const { return calibrationDlg; }
    QLineEdit* currentVoltageField() const { return m_currentVoltage; }
    PageBindings* bindings() const { return m_bindings; }

public slots:
    void onCalibration();
    void onPageTick() override;
    void onPageEnter() override;
    void onPageLeave() override;
    void onUpdateUI(int index) override;

private:
    voltageCalibrationDialog* calibrationDlg; // the page's child, made once and reused
    QLineEdit* m_currentVoltage;              // "CNT_VOLTAGE": the live reading
    PageBindings* m_bindings;
};
