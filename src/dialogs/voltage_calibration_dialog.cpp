#include "dialogs/voltage_calibration_dialog.h"

#include "core/prompt.h"
#include "dialogs/dialog_skin.h"
#include "params/param_access.h"
#include "ui/main_window_ref.h"
#include "ui/resources_table.h"
#include "ui_voltage_calibration_dialog.h"
#include "widgets/zud_spin_box.h"

#include <QLineEdit>

#include <algorithm>
#include <cmath>

voltageCalibrationDialog::voltageCalibrationDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::DlgVoltageCalibration)
{
    ui->setupUi(this);
    dialogs::skinDialog(this);
    // Readable on the dark skin: the program's group-box look, and the measured voltage in the display-only field in
    // the skin's text colour (a disabled field shows the dark panel, and greyed-out text would hide the reading).
    if (const qResources* resources = qResources::instance())
        ui->groupBox->setStyleSheet(resources->text(res::GroupBoxStyle));
    ui->CNTVOLTAGE->setStyleSheet(QStringLiteral("color:#e6edf3;"));
    m_boxLook = ui->sbCalibration->styleSheet();
    const auto [lowest, highest] = acceptedVolts();
    ui->sbCalibration->setRange(lowest, highest);
    connect(ui->sbCalibration, &QDoubleSpinBox::valueChanged, this, &voltageCalibrationDialog::updateOkButton);
    // A refused text changes no value: OK follows the text of the box's line edit as well.
    if (const auto* edit = ui->sbCalibration->findChild<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, this, &voltageCalibrationDialog::updateOkButton);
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
    const double millivolts = static_cast<double>(std::llround(volts * 1000.0));
    const std::optional<double> written = params::Param(kTargetParameter).encodable(millivolts);
    if (!written || *written < 0 || *written > 65535)
        return std::nullopt;
    return static_cast<std::uint16_t>(*written);
}

std::pair<double, double> voltageCalibrationDialog::acceptedVolts()
{
    // 5.9 and 30.1 V excluded, within the table's millivolts and 16 bits.
    double lowest = 5.91;
    double highest = 30.09;
    const params::Param target(kTargetParameter);
    if (target.exists()) {
        lowest = std::max(lowest, std::ceil(std::max(target.minimum(), 0.0) / 10) / 100);
        highest = std::min(highest, std::floor(std::min(target.maximum(), 65535.0) / 10) / 100);
    }
    return {lowest, highest};
}

void voltageCalibrationDialog::fillIn(const QString& reading)
{
    ZudDoubleSpinBox* box = ui->sbCalibration;
    const auto [lowest, highest] = acceptedVolts();
    box->setRange(lowest, highest);
    // The field shows the reading as the box reads numbers; a group separator would be none of its.
    QLocale locale = box->locale();
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double volts = locale.toDouble(QString(reading).remove(box->suffix()).trimmed(), &ok);
    if (ok && lowest <= volts && volts <= highest)
        box->setValue(volts);
    else
        box->clear(); // a number of the range would be one the pilot never measured
    updateOkButton();
}

void voltageCalibrationDialog::reportCalibrationFailed()
{
    prompt::show(prompt::Icon::Critical, mainWindowWidget(), tr("Error"),
                 tr("The controller did not acknowledge the measured voltage. Nothing was calibrated; please try "
                    "again."));
}

void voltageCalibrationDialog::showEvent(QShowEvent* event)
{
    ui->CNTVOLTAGE->setText(tr("DISCONNECTED"));
    updateOkButton();
    QDialog::showEvent(event);
}

void voltageCalibrationDialog::accept()
{
    if (ui->sbCalibration->refusesText()) {
        ui->sbCalibration->showAllowedRange();
        return;
    }
    QDialog::accept();
}

void voltageCalibrationDialog::updateOkButton()
{
    const bool refused = ui->sbCalibration->refusesText();
    ui->pbOK->setEnabled(!refused && millivoltsFor(ui->sbCalibration->value()));
    if (!refused && ui->sbCalibration->styleSheet() != m_boxLook)
        ui->sbCalibration->setStyleSheet(m_boxLook);
}
