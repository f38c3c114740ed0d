/*
 * Fills a two-row module dialog from the stored module records and updates each row's link text
 * from the web client's firmware check results. setPrimaryModule fills the first row and clears
 * the second, so setSecondaryModule must come after it. The module ids kept there map link clicks
 * and check results back to a row. Hovering a link underlines it, a press on the backdrop outside
 * the panel closes the dialog, and closing zeroes both ids.
 */
#include "upgrade/device_info_dlg.h"

#include "params/module_records.h"
#include "ui_device_info_dlg.h"
#include "web/web_client/data_uploader.h"
#include "web/web_client/module_names.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>

namespace {

// The backdrop's offset in the dialog: the panel's rectangle is in backdrop coordinates.
constexpr int kBackdropTop = 80;

QString shortVersion(quint32 version)
{
    // Major and minor come from the top two bytes and the lower two are dropped; e.g. 0x01020304
    // gives "1.2".
    return QStringLiteral("%1.%2").arg(version >> 24).arg((version >> 16) & 0xFF);
}

} // namespace

DeviceInfoDlg::DeviceInfoDlg(QWidget* parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::DeviceInfoDlg>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setStyleSheet(QStringLiteral("QWidget#widget{border-image:url(:/res/dark_bg.png);}"
                                 "QWidget#widget_2{border-image:url(:/res/deviceinfo_dlg_bg.png);}"));
    connect(ui->BTN_CLOSE, &QPushButton::clicked, this, &QDialog::close);
    connect(ui->BTN_UPGRADE_1, &QPushButton::clicked, this, &DeviceInfoDlg::onClicked);
    connect(ui->BTN_UPGRADE_2, &QPushButton::clicked, this, &DeviceInfoDlg::onClicked);
    ui->BTN_UPGRADE_1->installEventFilter(this);
    ui->BTN_UPGRADE_2->installEventFilter(this);
    if (DataUploader* web = DataUploader::instance())
        connect(web, &DataUploader::firmwareCheckResult, this, &DeviceInfoDlg::onFirmwareCheckResult);
}

DeviceInfoDlg::~DeviceInfoDlg() = default;

void DeviceInfoDlg::fillRow(int row, int moduleId)
{
    // Only the low byte selects the module records; the full id is what the dialog stores and
    // compares against check results.
    const int id = moduleId & 0xFF;
    QLabel* const labels[2][4] = {{ui->label_name_1, ui->label_loader_1, ui->label_hwid_1, ui->label_firmware_1},
                                  {ui->label_name_2, ui->label_loader_2, ui->label_hwid_2, ui->label_firmware_2}};
    labels[row][0]->setText(moduleDisplayName(id));
    labels[row][1]->setText(params::loaderVersionText(id));
    labels[row][2]->setText(params::hardwareIdText(id));
    labels[row][3]->setText(params::firmwareVersionText(id));
}

void DeviceInfoDlg::setPrimaryModule(int moduleId)
{
    fillRow(0, moduleId);
    m_primary = moduleId;
    // Clearing the second row here means a caller showing two modules must set the secondary
    // module after this call.
    setSecondaryModule(0);
}

void DeviceInfoDlg::setSecondaryModule(int moduleId)
{
    if (moduleId != 0) {
        fillRow(1, moduleId);
        m_secondary = moduleId;
        ui->BTN_UPGRADE_2->show();
        return;
    }
    for (QLabel* label : {ui->label_name_2, ui->label_loader_2, ui->label_hwid_2, ui->label_firmware_2})
        label->setText(QString());
    ui->BTN_UPGRADE_2->hide();
}

void DeviceInfoDlg::setUpgradeButtonText(const QString& text, int row)
{
    (row != 0 ? ui->BTN_UPGRADE_2 : ui->BTN_UPGRADE_1)->setText(text);
}

QStringList DeviceInfoDlg::rowTexts(int row) const
{
    if (row == 0)
        return {ui->label_name_1->text(), ui->label_loader_1->text(), ui->label_hwid_1->text(),
                ui->label_firmware_1->text(), ui->BTN_UPGRADE_1->text()};
    return {ui->label_name_2->text(), ui->label_loader_2->text(), ui->label_hwid_2->text(),
            ui->label_firmware_2->text(), ui->BTN_UPGRADE_2->text()};
}

bool DeviceInfoDlg::secondRowLinkShown() const
{
    return !ui->BTN_UPGRADE_2->isHidden();
}

void DeviceInfoDlg::onClicked()
{
    // sender() tells the two links apart; a call that does not come from either button emits
    // nothing.
    if (sender() == ui->BTN_UPGRADE_1)
        emit clickedUpgrade(m_primary);
    else if (sender() == ui->BTN_UPGRADE_2)
        emit clickedUpgrade(m_secondary);
}

void DeviceInfoDlg::onFirmwareCheckResult(FirmwareDataInfo& info)
{
    // A result with no version, file id or size offers nothing and leaves the link text as it is.
    if (info.version == 0 || info.fileId.isEmpty() || info.size == 0)
        return;
    const QString latest = shortVersion(info.version);
    const QString current = params::firmwareVersionText(info.moduleId & 0xFF);
    // A difference below 1 is shown as "Latest version:", and 1 or more as "New version
    // available:", each followed by the offered version.
    const int difference = DataUploader::compareVersion(current, latest);
    QPushButton* button = nullptr;
    // Matched on the full module id; a result for a module on neither row changes nothing.
    if (info.moduleId == m_primary)
        button = ui->BTN_UPGRADE_1;
    else if (info.moduleId == m_secondary)
        button = ui->BTN_UPGRADE_2;
    if (button == nullptr)
        return;
    button->setText((difference < 1 ? tr("Latest version:") : tr("New version available:")) + latest);
}

bool DeviceInfoDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->BTN_UPGRADE_1 || watched == ui->BTN_UPGRADE_2) {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
            // Each enter or leave replaces the button's font with the application font, underlined
            // only while the pointer is over the button.
            QFont font = QApplication::font();
            font.setItalic(false);
            font.setUnderline(event->type() == QEvent::Enter);
            static_cast<QWidget*>(watched)->setFont(font);
        }
    }
    // Events are passed on to QDialog and never consumed here.
    return QDialog::eventFilter(watched, event);
}

void DeviceInfoDlg::mousePressEvent(QMouseEvent* event)
{
    // The panel's rectangle is in backdrop coordinates, so it is shifted down by kBackdropTop
    // first; e.g. a panel at y 20 lies at y 100 in the dialog. Only presses on the backdrop but
    // off the panel close the dialog.
    const QRegion outsidePanel = QRegion(ui->widget->geometry()) -
                                 QRegion(ui->widget_2->geometry().translated(0, kBackdropTop));
    if (outsidePanel.contains(event->position().toPoint()))
        close();
}

void DeviceInfoDlg::closeEvent(QCloseEvent* event)
{
    // Both close paths in this file, the close button and a press off the panel, go through
    // close(), so later link clicks emit 0.
    m_primary = 0;
    m_secondary = 0;
    event->accept();
}
