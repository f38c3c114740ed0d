#include "dialogs/voltage_calibration_dialog.h"

#include "params/command_table.h"
#include "dialogs/dialog_support.h"
#include "ui/resources_table.h"
#include "ui_voltage_calibration_dialog.h"

#include <cmath>

voltageCalibrationDialog::voltageCalibrationDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::DlgVoltageCalibration)
{
    ui->setupUi(this);
    dialogs::skinDialog(this);
    // Readable on the dark skin: the program's group-box look, and dark text in the display-only field, which the
    // style would grey out on its light base.
    if (const qResources* resources = qResources::instance())
        ui->groupBox->setStyleSheet(resources->text(179));
    ui->CNTVOLTAGE->setStyleSheet(QStringLiteral("color:#1e2a33;"));
    connect(ui->sbCalibration, &QDoubleSpinBox::valueChanged, this, &voltageCalibrationDialog::OnCalibrationChanged);
}

voltageCalibrationDialog::~voltageCalibrationDialog()
{
    delete ui;
}

QDoubleSpinBox* voltageCalibrationDialog::calibrationBox() const
{
    return ui->sbCalibration;
}

QLineEdit* voltageCalibrationDialog::currentVoltageField() const
{
    return ui->CNTVOLTAGE;
}

QPushButton* voltageCalibrationDialog::okButton() const
{
    return ui->pbOK;
}

std::optional<std::uint16_t> voltageCalibrationDialog::millivoltsFor(double volts)
{
    if (!(5.9 < volts && volts < 30.1))
        return std::nullopt;
    // 12.35 V is 12350 mV, although 12.35 * 1000 lies just below it in binary.
    const long long millivolts = std::llround(volts * 1000.0);
    opu::QCommandTable* table = opu::QCommandTable::instance();
    CommandInfo info;
    if (table == nullptr || !table->find(kTargetParameter, info))
        return std::nullopt;
    const double low = std::max(0.0, rangeValue(info.type, info.min));
    const double high = std::min(65535.0, rangeValue(info.type, info.max));
    if (static_cast<double>(millivolts) < low || static_cast<double>(millivolts) > high)
        return std::nullopt;
    return static_cast<std::uint16_t>(millivolts);
}

void voltageCalibrationDialog::showEvent(QShowEvent* event)
{
    ui->CNTVOLTAGE->setText(tr("DISCONNECTED"));
    OnCalibrationChanged(ui->sbCalibration->value());
    QDialog::showEvent(event);
}

void voltageCalibrationDialog::OnCalibrationChanged(double value)
{
    ui->pbOK->setEnabled(millivoltsFor(value).has_value());
}
