#pragma once

#include "pages/framework/page_template.h"
#include "params/param_access.h"

#include <array>
#include <memory>
#include <optional>

class QRadioButton;
class ZudSpinBox;
class qMotorTestDlg;
namespace Ui {
class qAircraft;
} // namespace Ui

// The setup page of the aircraft frame type: a frame radio per predefined frame, or "Customize" with the custom mixer
// (each motor's share of throttle, yaw, pitch and roll in percent) on a second tab, the reset of both, and the motor
// test. A choice writes the frame type, and in custom mode the 32 mixer values after it. Its container relies on the
// title, the key and the template's arguments.
class qAircraft : public qPageTemplate
{
    Q_OBJECT
public:
    static constexpr int kMotors = 8;
    static constexpr int kAxes = 4; // throttle, yaw, pitch, roll
    static constexpr int kMixValues = kMotors * kAxes;
    static constexpr int kCustomType = 10;

    qAircraft(QWidget* parent, int helpPaneWidth, int flag, int id);
    ~qAircraft() override;

    // The frame type the controller last reported (-1 before any): what the motor test shows.
    int aircraftType() const { return m_aircraftType; }
    qMotorTestDlg* motorTestDialog() const { return m_motorTest; }
    // The mixer box of motor m (0 to 7), axis a (0 to 3).
    ZudSpinBox* mixBox(int motor, int axis) const { return m_mixBoxes[static_cast<std::size_t>(motor * kAxes + axis)]; }
    int currentTab() const;

public slots:
    void OnNormalType();
    void OnConfigure();
    void OnCustomizeBtn();
    void CompareWithMemory();
    void ChangeTabPage();
    void onUpdateUI(int index) override;
    void onReset();
    void on_BTN_MOTOR_TEST_clicked();
    void on_BTN_MOTOR_TEST_2_clicked();

private:
    void setCustomMixEnabled(bool on);
    // The 32 mixer values in one batch, as writeBatch writes them.
    void writeCustomMix();
    // The code of the checked radio; none when no radio is checked.
    std::optional<int> selectedAircraftType() const;
    void showCustomMix(int index);
    void bindMixSpinBoxes();
    QRadioButton* radioOf(int type) const;

    std::unique_ptr<Ui::qAircraft> ui;
    qMotorTestDlg* m_motorTest; // a child of the main window, made once and kept hidden
    params::Param m_typeParam;
    std::array<params::Param, kMixValues> m_mixParams;
    std::array<ZudSpinBox*, kMixValues> m_mixBoxes{};
    // What the controller last reported or was last sent, per mixer box: the reference of the box's marking.
    std::array<int, kMixValues> m_mixCopy{};
    int m_aircraftType = -1;
};
