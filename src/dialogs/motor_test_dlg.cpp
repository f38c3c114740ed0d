/*
 * Runs a motor test dialog. Every push button except Close starts a test on press and stops it on
 * release. A start writes the pressed motor's bit to the output bit parameter and the test time to
 * the timer parameter. A stop writes a zero bit. Start, stop and hide share the held button and
 * the running flag, so hiding the dialog stops a running motor and releases its button.
 */
#include "dialogs/motor_test_dlg.h"

#include "dialogs/dialog_skin.h"
#include "ui/resources_table.h"
#include "ui_motor_test_dlg.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QUrl>

#include <cstdint>

namespace {

constexpr const char* kOutputBit = "g_real.config_status.motor_test_output_bit_0";
constexpr const char* kOutputTimer = "g_real.config_status.motor_test_output_timer_0";

} // namespace

qMotorTestDlg::qMotorTestDlg(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::qMotorTestDlg)
    , outputBit(kOutputBit)
    , outputTimer(kOutputTimer)
{
    ui->setupUi(this);
    dialogs::skinDialog(this);
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button == ui->BTN_CLOSE)
            continue;
        connect(button, &QPushButton::pressed, this, &qMotorTestDlg::onTestStart);
        connect(button, &QPushButton::released, this, &qMotorTestDlg::onTestStop);
        button->setToolTip(tr("The %1 motor will rotating when this button is pressed").arg(button->text()));
    }
    connect(ui->label_info, &QLabel::linkActivated, this, &qMotorTestDlg::onOpenUrl);
}

qMotorTestDlg::~qMotorTestDlg()
{
    delete ui;
}

void qMotorTestDlg::setAircraftType(int type)
{
    // Types 2 to 5 show six motors, types -1 to 1 show four, and any other type shows all eight.
    // Widgets 5 and 6 hide for four motors; widgets 7 and 8 hide for four or six.
    const bool six = type >= 2 && type <= 5;
    const bool four = type >= -1 && type <= 1;
    ui->widget_5->setVisible(!four);
    ui->widget_6->setVisible(!four);
    ui->widget_7->setVisible(!four && !six);
    ui->widget_8->setVisible(!four && !six);

    static const char* const kPictures[] = {"4m", "4mx", "y6",     "y6x",   "6m",    "6mx",
                                            "8m", "8mx", "unknow", "8mudx", "unknow"};
    // The picture table is indexed by type, so only types 0 to 10 change the picture; type -1
    // keeps the one already shown.
    if (type >= 0 && type <= 10)
        ui->label_aircraft->setPixmap(
            QPixmap(QStringLiteral(":/mult/Motor/res/mult/Motor/%1.png").arg(QLatin1String(kPictures[type]))));
    ui->label_info->setText(resourceText(type == 8 || type == 10 ? res::MotorTestCustomHint : res::MotorTestFrameHint));
}

int qMotorTestDlg::heldMotor() const
{
    for (int k = 1; k <= kMotorCount; ++k) {
        if (held && held->objectName() == QStringLiteral("BTN_%1").arg(k))
            return k;
    }
    return 0;
}

void qMotorTestDlg::onTestStart()
{
    std::uint8_t bit = 0;
    for (int k = 1; k <= kMotorCount; ++k) {
        // The sender's object name BTN_k picks bit k-1, so BTN_3 writes 0b100. A sender with any
        // other name leaves the bit at 0.
        if (sender() && sender()->objectName() == QStringLiteral("BTN_%1").arg(k))
            bit = static_cast<std::uint8_t>(1u << (k - 1));
    }
    held = qobject_cast<QAbstractButton*>(sender());
    running = true;
    outputBit.write(bit);
    outputTimer.write(kTestTime);
}

void qMotorTestDlg::onTestStop()
{
    // A button that lost its press because the dialog went away was stopped then already.
    if (running)
        stopMotor();
}

void qMotorTestDlg::stopMotor()
{
    running = false;
    outputBit.write(0);
    if (QAbstractButton* button = held.data()) {
        held.clear();
        button->setDown(false);
    }
}

void qMotorTestDlg::onOpenUrl(QString link)
{
    QDesktopServices::openUrl(QUrl(link));
}

void qMotorTestDlg::hideEvent(QHideEvent* event)
{
    if (running)
        stopMotor();
    QDialog::hideEvent(event);
}
