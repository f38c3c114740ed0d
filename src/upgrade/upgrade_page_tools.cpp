// The tools half of the upgrade page: connection diagram, sensor values and configuration buttons.
#include "core/prompt.h"
#include "link/connector.h"
#include "pages/framework/status_word.h"
#include "params/param_access.h"
#include "ui/main_frame_base.h"
#include "ui/main_window_ref.h"
#include "ui/resources_table.h"
#include "ui_upgrade_page.h"
#include "upgrade/upgrade_page.h"

#include <QGridLayout>

#include <array>
#include <cmath>

namespace {

// The time, in milliseconds, that the reset confirmation tip stays shown.
constexpr int kTipMs = 5000;
// Bit positions in the cached status word read by refreshConnectionDiagram.
constexpr int kStatusPmuBec = 4;
constexpr int kStatusPmuCan = 5;
constexpr int kStatusGps = 12;
constexpr int kStatusImu = 54;
// A bit of the connector's loader mask. When it is set, refreshConnectionDiagram hides the
// controller.
constexpr int kLoaderBitLed = 1 << 3;
// Written into the frame low byte first, at body offsets 5 and 6.
constexpr std::uint16_t kResetBluetoothInfo = 0x0609;
// As the controller's firmware defines it, not the full double.
constexpr double kPi = 3.141592654;

// The order must match the pictures arrays and diagramButtons, and loadDiagramPictures adds it to
// res::ModuleDiagramStyles to pick each style.
enum DiagramIndex {
    DiagramMc,
    DiagramImu,
    DiagramPmu,
    DiagramLed,
    DiagramGps
};

// An empty border image, used to blank a PMU line.
const char* const kNoImage = "border-image: url();";

// The nine IMU parameters whose push is switched. refreshSensors reads the same names.
const char* const kImuPush[] = {"g_real.imu.ax_0", "g_real.imu.ay_0", "g_real.imu.az_0",
                                "g_real.imu.wx_0", "g_real.imu.wy_0", "g_real.imu.wz_0",
                                "g_real.imu.mx_0", "g_real.imu.my_0", "g_real.imu.mz_0"};

// "pmuline_1" gives "border-image: url(:/res/connect/pmuline_1.png);".
QString lineImage(const char* name)
{
    return QStringLiteral("border-image: url(:/res/connect/%1.png);").arg(QLatin1String(name));
}

// The 56-byte request with 22 zero payload bytes; the link fills in the checksum.
std::array<std::uint8_t, 56> bluetoothResetFrame()
{
    // The first four bytes are fixed, and every byte not set below stays zero from the aggregate
    // initialisation.
    std::array<std::uint8_t, 56> frame{0x55, 0xAA, 0x55, 0xAA};
    std::uint8_t* body = frame.data() + 4;
    body[0] = 52;
    body[2] = 1;
    body[5] = kResetBluetoothInfo & 0xFF;
    body[6] = kResetBluetoothInfo >> 8;
    body[8] = 0x80;
    return frame;
}

double valueOf(const char* name)
{
    // A parameter without a value reads as 0.0, so its edit shows 0.
    return params::Param(name).value().value_or(0.0);
}

} // namespace

double qUpgradePage::vectorMagnitude(double x, double y, double z)
{
    // For example, (3, 4, 0) gives 5.
    return std::sqrt(x * x + y * y + z * z);
}

bool qUpgradePage::refuseWithoutLink()
{
    // On a missing link, the error box is shown and true is returned, so callers stop.
    if (linkUp())
        return false;
    prompt::show(prompt::Icon::Critical, mainWindowWidget(), tr("Error"), resourceText(res::NotConnectedText));
    return true;
}

void qUpgradePage::disableSensorEdits()
{
    for (QLineEdit* edit :
         {ui->lineEdit_GX, ui->lineEdit_GY, ui->lineEdit_GZ, ui->lineEdit_G_MOD, ui->lineEdit_AX, ui->lineEdit_AY,
          ui->lineEdit_AZ, ui->lineEdit_A_MOD, ui->lineEdit_CX, ui->lineEdit_CY, ui->lineEdit_CZ, ui->lineEdit_C_MOD})
        edit->setEnabled(false);
}

// --- Connection diagram ---

void qUpgradePage::setupConnectionDiagram()
{
    // The same order as DiagramIndex, so i indexes diagramButtons consistently.
    QWidget* const pictures[] = {ui->widget_MC, ui->widget_IMU, ui->widget_PMU, ui->widget_LED, ui->widget_GPS};
    for (int i = 0; i < 5; ++i) {
        QWidget* picture = pictures[i];
        auto* grid = new QGridLayout(picture);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        auto* button = new QPushButton(picture);
        button->setFlat(true);
        // The button takes the picture's size at setup time and does not follow later resizes.
        button->setFixedSize(picture->size());
        grid->addWidget(button, 0, 0);
        diagramButtons[static_cast<std::size_t>(i)] = button;
        connect(button, &QPushButton::clicked, this, &qUpgradePage::onDeviceClicked);
        // The PMU button gets no tooltip because onDeviceClicked ignores it.
        if (i != DiagramPmu)
            button->setToolTip(tr("Click here for details"));
        // Every picture stays hidden until refreshConnectionDiagram or emptyConnectionDiagram
        // shows it.
        picture->hide();
    }
    ui->widget_pmu_line_can->setStyleSheet(QLatin1String(kNoImage));
    ui->widget_pmu_line_bec->setStyleSheet(QLatin1String(kNoImage));
}

void qUpgradePage::loadDiagramPictures()
{
    // The background and picture styles are loaded once, on the first refresh.
    if (diagramPicturesLoaded)
        return;
    diagramPicturesLoaded = true;
    ui->widget_bg->setStyleSheet(
        QStringLiteral("border-image: url(:/res/connect/bg_none.png);background-image:url();"));
    QWidget* const pictures[] = {ui->widget_MC, ui->widget_IMU, ui->widget_PMU, ui->widget_LED, ui->widget_GPS};
    for (int i = 0; i < 5; ++i)
        pictures[i]->setStyleSheet(resourceText(res::ModuleDiagramStyles + i));
}

void qUpgradePage::refreshConnectionDiagram()
{
    loadDiagramPictures();
    const StatusWord status = StatusWord::fromCache();
    const bool bec = status.bit(kStatusPmuBec);
    const bool can = status.bit(kStatusPmuCan);
    // GPS and IMU are shown when their status bit is set or when the Geomast (11) or IMU (2)
    // answered within the last cycles.
    const bool gps = status.bit(kStatusGps) || modules.recentlySeen(11);
    const bool imu = status.bit(kStatusImu) || modules.recentlySeen(2);

    // Both PMU bits select the combined line, either one alone selects its single-colour line, and
    // neither blanks it.
    if (can && bec)
        ui->widget_pmu_line_can->setStyleSheet(lineImage("pmuline_sel_both"));
    else if (bec)
        ui->widget_pmu_line_can->setStyleSheet(lineImage("pmuline_sel_yellow"));
    else if (can)
        ui->widget_pmu_line_can->setStyleSheet(lineImage("pmuline_sel_blue"));
    else
        ui->widget_pmu_line_can->setStyleSheet(QLatin1String(kNoImage));
    ui->widget_pmu_line_bec->setStyleSheet(bec ? lineImage("pmuline_1") : QLatin1String(kNoImage));

    // A LED module in its loader hides the controller until the next link-up.
    const qConnector* connector = qConnector::instance();
    // Nothing in this method shows the controller again. emptyConnectionDiagram does that when the
    // link is up.
    if (connector != nullptr && (connector->loaderMask() & kLoaderBitLed) != 0)
        ui->widget_MC->hide();
    // The controller style switches between its BEC variant and the first module style.
    ui->widget_MC->setStyleSheet(resourceText(bec ? res::ControllerWithBecStyle : res::ModuleDiagramStyles));
    // With the controller visible, its children follow the flags and the return keeps the lines
    // just set. Otherwise every child and both lines are cleared.
    if (!ui->widget_MC->isHidden()) {
        ui->widget_IMU->setVisible(imu);
        ui->widget_PMU->setVisible(can);
        ui->widget_GPS->setVisible(gps);
        return;
    }
    ui->widget_IMU->hide();
    ui->widget_PMU->hide();
    ui->widget_GPS->hide();
    ui->widget_pmu_line_can->setStyleSheet(QLatin1String(kNoImage));
    ui->widget_pmu_line_bec->setStyleSheet(QLatin1String(kNoImage));
}

void qUpgradePage::emptyConnectionDiagram(bool linkUp)
{
    // On link-up only the controller and the LED module are shown, and the other pictures keep
    // their state.
    ui->widget_MC->setVisible(linkUp);
    ui->widget_LED->setVisible(linkUp);
    if (linkUp)
        return;
    ui->widget_IMU->hide();
    ui->widget_PMU->hide();
    ui->widget_GPS->hide();
    ui->widget_pmu_line_can->setStyleSheet(QLatin1String(kNoImage));
    ui->widget_pmu_line_bec->setStyleSheet(QLatin1String(kNoImage));
}

void qUpgradePage::onDeviceClicked()
{
    const QObject* button = sender();
    // The PMU button, and any sender that is not a diagram button, open nothing.
    if (button != diagramButtons[DiagramMc] && button != diagramButtons[DiagramImu] &&
        button != diagramButtons[DiagramLed] && button != diagramButtons[DiagramGps])
        return;
    DeviceInfoDlg* const dialog = moduleDialog();
    if (button == diagramButtons[DiagramMc]) {
        // The controller's dialog also covers the receiver (9) as its second module, with each row
        // button's text on the matching upgrade button.
        dialog->setPrimaryModule(1);
        dialog->setSecondaryModule(9);
        dialog->setUpgradeButtonText(ui->BTN_MC->text(), 0);
        dialog->setUpgradeButtonText(ui->BTN_RECEIVER->text(), 1);
    } else if (button == diagramButtons[DiagramImu]) {
        dialog->setPrimaryModule(2);
        dialog->setUpgradeButtonText(ui->BTN_IMU->text(), 0);
    } else if (button == diagramButtons[DiagramLed]) {
        dialog->setPrimaryModule(4);
        dialog->setUpgradeButtonText(ui->BTN_LED->text(), 0);
    } else if (button == diagramButtons[DiagramGps]) {
        dialog->setPrimaryModule(11);
        dialog->setUpgradeButtonText(ui->BTN_GLONASS->text(), 0);
    }
    if (mainFrame != nullptr)
        mainFrame->centerWidget(dialog);
    // The dialog runs modally, centred by the main frame when there is one.
    dialog->exec();
}

// --- Sensors ---

void qUpgradePage::setSensorPush(bool on)
{
    // Each call passes all nine names at once.
    std::vector<std::string> names(std::begin(kImuPush), std::end(kImuPush));
    params::setFixSend(names, on, 2, 0);
}

void qUpgradePage::refreshSensors()
{
    // Gyro rates are shown in degrees: 1.0 rad gives "57.3".
    const auto degrees = [](double radians) { return QString::number(radians * 180 / kPi, 'f', 1); };
    const auto fixed = [](double value) { return QString::number(value, 'f', 1); };
    // Casting truncates toward zero, so -12.7 shows as "-12".
    const auto raw = [](double value) { return QString::number(static_cast<long long>(value)); };
    ui->lineEdit_GX->setText(degrees(valueOf("g_real.imu.wx_0")));
    ui->lineEdit_GY->setText(degrees(valueOf("g_real.imu.wy_0")));
    ui->lineEdit_GZ->setText(degrees(valueOf("g_real.imu.wz_0")));
    ui->lineEdit_AX->setText(fixed(valueOf("g_real.imu.ax_0")));
    ui->lineEdit_AY->setText(fixed(valueOf("g_real.imu.ay_0")));
    ui->lineEdit_AZ->setText(fixed(valueOf("g_real.imu.az_0")));
    ui->lineEdit_CX->setText(raw(valueOf("g_real.imu.mx_0")));
    ui->lineEdit_CY->setText(raw(valueOf("g_real.imu.my_0")));
    ui->lineEdit_CZ->setText(raw(valueOf("g_real.imu.mz_0")));
    // Magnitudes are computed from the displayed, already rounded or truncated text, not from the
    // raw parameter values.
    const auto magnitude = [](const QLineEdit* x, const QLineEdit* y, const QLineEdit* z) {
        return QString::number(vectorMagnitude(x->text().toDouble(), y->text().toDouble(), z->text().toDouble()), 'f',
                               1);
    };
    ui->lineEdit_G_MOD->setText(magnitude(ui->lineEdit_GX, ui->lineEdit_GY, ui->lineEdit_GZ));
    ui->lineEdit_A_MOD->setText(magnitude(ui->lineEdit_AX, ui->lineEdit_AY, ui->lineEdit_AZ));
    ui->lineEdit_C_MOD->setText(magnitude(ui->lineEdit_CX, ui->lineEdit_CY, ui->lineEdit_CZ));
}

// --- Configuration buttons ---

void qUpgradePage::onExportButtonClicked()
{
    // Needs both a link and a main frame. true opens the configuration manager for export and
    // false for import.
    if (!refuseWithoutLink() && mainFrame != nullptr)
        mainFrame->showConfigManager(true);
}

void qUpgradePage::onImportButtonClicked()
{
    if (!refuseWithoutLink() && mainFrame != nullptr)
        mainFrame->showConfigManager(false);
}

void qUpgradePage::onResetButtonClicked()
{
    if (refuseWithoutLink())
        return;
    const int answer = prompt::show(
        prompt::Icon::Warning, mainWindowWidget(), tr("Warning"),
        tr("This operation will restore all parameters as default settings. Do you want to restore ?"),
        {tr("Yes"), tr("No")}, 1, 1);
    // Only answer 0, the first button "Yes", goes on.
    if (answer != 0)
        return;
    // Without a main frame, the parameters are reset and read back directly. The tip is shown
    // either way.
    if (mainFrame != nullptr)
        mainFrame->restoreDefaultSettings();
    else
        params::resetAllAndReadAll();
    showTip(tr("Reset OK! "), kTipMs);
}

void qUpgradePage::on_BTN_RESET_BLUETOOTH_INFO_clicked()
{
    if (refuseWithoutLink())
        return;
    const int answer = prompt::show(prompt::Icon::Warning, mainWindowWidget(), tr("Warning"),
                                    tr("Are you sure want to reset the bluetooth LED information ?"),
                                    {tr("Yes"), tr("No")}, 1, 1);
    if (answer != 0)
        return;
    // Without an open link, nothing is written and no message is shown.
    if (opu::DevIo* link = io()) {
        std::array<std::uint8_t, 56> frame = bluetoothResetFrame();
        link->write(frame.data(), static_cast<int>(frame.size()));
    }
}

void qUpgradePage::on_pushButtonChangeTab_clicked()
{
    // The button text names the tab the next click switches to.
    if (ui->tabWidget_Upgrade->currentIndex() == 0) {
        ui->tabWidget_Upgrade->setCurrentIndex(1);
        ui->pushButtonChangeTab->setText(tr("Basic"));
    } else {
        ui->tabWidget_Upgrade->setCurrentIndex(0);
        ui->pushButtonChangeTab->setText(tr("Advance"));
    }
}
