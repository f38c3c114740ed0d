#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>
#include <utility>

class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

namespace Ui {
class DlgVoltageCalibration;
} // namespace Ui

// Asks for the battery voltage measured with a meter, to calibrate the controller's own reading against it. Shows
// the voltage the controller measures ("CNTVOLTAGE", written by the owner) and takes the user's value in volts
// ("sbCalibration"); the box's range is what the controller can take, and OK is enabled only for a value of it. A text
// the box refuses (1234 V) stays as typed, red, with that range in its tip, and OK never accepts it; typed back into
// the range, the box looks as before.
class voltageCalibrationDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr const char* kTargetParameter = "g_real.config_status.voltage_temp_for_calibrate_0";
    static constexpr const char* kStateParameter = "g_real.config_status.voltage_calibrate_state_0";

    explicit voltageCalibrationDialog(QWidget* parent = nullptr);
    ~voltageCalibrationDialog() override;

    QDoubleSpinBox* calibrationBox() const;
    QLineEdit* currentVoltageField() const;
    QPushButton* okButton() const;

    // The millivolts to write for a value in volts, rounded to the nearest; none for a value outside 5.9 to 30.1 V
    // (both excluded) or outside the range the parameter table gives the calibration value.
    static std::optional<std::uint16_t> millivoltsFor(double volts);
    // The volts, in hundredths, that millivoltsFor takes: the box's range.
    static std::pair<double, double> acceptedVolts();

    // Sets the box's range from the table as it is now, and fills in the controller's reading, the voltage field's
    // text ("12.4 V", read in the box's locale); the box is left empty, and OK off, for a reading outside the range.
    void fillIn(const QString& reading);

    // The controller never took the measured voltage, so nothing was calibrated: an error box over the main window.
    void reportCalibrationFailed();

public slots:
    // Refused while the box refuses its text: the box shows its range and the dialog stays open.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void updateOkButton();

private:
    Ui::DlgVoltageCalibration* ui;
    // The box's own look, which a refused text turns red.
    QString m_boxLook;
};
