#pragma once

#include "pages/framework/page_template.h"
#include "params/param_access.h"

class qMotorTestDlg;

// The setup page of the aircraft frame type. Its container relies on the title, the key and the template's arguments.
// It keeps the frame type last read, which the motor test shows.
class qAircraft : public qPageTemplate
{
    Q_OBJECT
public:
    qAircraft(QWidget* parent, int helpPaneWidth, int flag, int id);

    int aircraftType() const { return m_aircraftType; }
    qMotorTestDlg* motorTestDialog() const { return m_motorTest; }

public slots:
    void onUpdateUI(int index) override;
    void on_BTN_MOTOR_TEST_clicked();
    void on_BTN_MOTOR_TEST_2_clicked();

private:
    qMotorTestDlg* m_motorTest; // a child of the main window, made once and kept hidden
    params::Param m_aircraftTypeParam;
    int m_aircraftType = -1; // -1 until the controller's frame type has arrived
};
