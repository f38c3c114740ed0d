#include "upgrade/upgrade_page.h"

#include "core/app_model.h"
#include "core/prompt.h"
#include "link/connector.h"
#include "link/console_log.h"
#include "pages/framework/main_frame_base.h"
#include "params/module_records.h"
#include "ui/main_window_ref.h"
#include "ui/resources_table.h"
#include "ui_upgrade_page.h"
#include "upgrade/device_info_dlg.h"
#include "web/data_uploader.h"
#include "web/login.h"
#include "web/software_updater.h"
#include "web/web_client/module_names.h"
#include "widgets/page_button.h"

#include <QApplication>
#include <QMutexLocker>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int kTipMs = 5000;
constexpr int kPollMs = 100;
constexpr int kMissLimit = 3;
constexpr int kMissAfterEntry = 10;
// The IMU's and the Geomast's firmware must carry this third version byte.
constexpr int kRequiredSensorFirmware = 11;
const char* const kClearedVersion = "-.-.-";

// Where a poll cycle stands; one for the whole run, so a cycle broken off by leaving goes on after the next entry.
int pollStep = 0;

// The order in which every walk over the rows visits them.
constexpr int kRowOrder[] = {qUpgradePage::RowMc,       qUpgradePage::RowImu,  qUpgradePage::RowLed,
                             qUpgradePage::RowGps,      qUpgradePage::RowPmu,  qUpgradePage::RowGlonass,
                             qUpgradePage::RowReceiver, qUpgradePage::RowNv08c};

bool uploadRunning()
{
    return qAppModel::instance()->appState() == qAppModel::Upgrading;
}

QString fourPartVersion(quint32 v)
{
    return QStringLiteral("%1.%2.%3.%4").arg(v >> 24).arg((v >> 16) & 0xFF).arg((v >> 8) & 0xFF).arg(v & 0xFF);
}

int thirdVersionByte(quint32 v)
{
    return static_cast<int>((v >> 8) & 0xFF);
}

} // namespace

qUpgradePage::qUpgradePage(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
    , ui(std::make_unique<Ui::qUpgradePage>())
{
    ui->setupUi(this);
    setPageInfo({resourceText(res::ToolsTitle, QStringLiteral("Tools")), nullptr, QStringLiteral("tools")});
    setTipLabel(ui->label_tip);

    rows = {{{RowMc, 1, ui->label_mc, ui->mc_loader_version, ui->mc_HW_ID, ui->mc_fw_version, ui->BTN_MC},
             {RowImu, 2, ui->label_imu, ui->imu_loader_version, ui->imu_HW_ID, ui->imu_fw_version, ui->BTN_IMU},
             {RowGps, 3, ui->label_gps, ui->gps_loader_version, ui->gps_HW_ID, ui->gps_fw_version, ui->BTN_GPS},
             {RowLed, 4, ui->label_led, ui->led_loader_version, ui->led_HW_ID, ui->led_fw_version, ui->BTN_LED},
             {RowPmu, 7, ui->label_pmu, ui->pmu_loader_version, ui->pmu_HW_ID, ui->pmu_fw_version, ui->BTN_PMU},
             {RowReceiver, 9, ui->label_receiver, ui->receiver_loader_version, ui->receiver_HW_ID,
              ui->receiver_fw_version, ui->BTN_RECEIVER},
             {RowNv08c, 10, ui->label_nv08c, ui->nv08c_loader_version, ui->nv08c_HW_ID, ui->nv08c_fw_version,
              ui->BTN_NV08C},
             {RowGlonass, 11, ui->label_glonass, ui->glonass_loader_version, ui->glonass_HW_ID, ui->glonass_fw_version,
              ui->BTN_GLONASS}}};

    pollTimer = new QTimer(this);
    connect(pollTimer, &QTimer::timeout, this, &qUpgradePage::onTimeout2);
    if (qConnector* connector = qConnector::instance())
        connect(connector, &qConnector::connectionChanged, this, &qUpgradePage::onConnectionChanged);
    if (mainFrame != nullptr) {
        if (qLogin* login = mainFrame->loginDialog())
            connect(login, &qLogin::signal_LoginOK, this, &qUpgradePage::onLoginOK);
        connect(mainFrame, &qMainFrameBase::fwVersionCheck, this, &qUpgradePage::onFwVersionCheck);
    }
    connect(this, &qUpgradePage::checkFirmwareUpdates, this, &qUpgradePage::onCheckFirmUpdates);
    if (DataUploader* web = DataUploader::instance()) {
        connect(web, &DataUploader::firmwareCheckResult, this, &qUpgradePage::onFirmwareCheckResult);
        connect(web, &DataUploader::serverAddressStatus, this, &qUpgradePage::onGetAddressResult);
    }

    for (const ModuleRow& row : rows) {
        row.button->setToolTip(moduleDisplayName(row.moduleId));
        row.button->setText(tr("No updates"));
        row.button->installEventFilter(this);
    }
    showModuleRows(RowReceiver | RowPmu | RowGps, false);
    showModuleRows(RowImu | RowPmu | RowNv08c | RowGlonass, false);
    ui->BTN_GPS->hide();
    ui->pushButtonChangeTab->hide();
    clearPendingFirmwareChecks();

    disableSensorEdits();
    connect(ui->pushButtonExport, &QPushButton::clicked, this, &qUpgradePage::onExportButtonClicked);
    connect(ui->pushButtonImport, &QPushButton::clicked, this, &qUpgradePage::onImportButtonClicked);
    connect(ui->pushButton, &QPushButton::clicked, this, &qUpgradePage::onResetButtonClicked);
    setupConnectionDiagram();

    deviceInfoDlg = new DeviceInfoDlg(mainFrame);
    connect(deviceInfoDlg, &DeviceInfoDlg::clickedUpgrade, this, &qUpgradePage::onDeviceUpgrade);
}

// Without a main window the page owns its dialog.
qUpgradePage::~qUpgradePage()
{
    if (deviceInfoDlg != nullptr && deviceInfoDlg->parent() == nullptr)
        delete deviceInfoDlg.data();
}

const qUpgradePage::ModuleRow* qUpgradePage::rowOfModule(int moduleId) const
{
    for (const ModuleRow& row : rows) {
        if (row.moduleId == moduleId)
            return &row;
    }
    return nullptr;
}

const qUpgradePage::ModuleRow* qUpgradePage::rowOfBit(int bit) const
{
    for (const ModuleRow& row : rows) {
        if (row.bit == bit)
            return &row;
    }
    return nullptr;
}

QStringList qUpgradePage::moduleTexts(int moduleId) const
{
    const ModuleRow* row = rowOfModule(moduleId);
    if (row == nullptr)
        return {};
    return {row->loader->text(), row->hardwareId->text(), row->firmware->text()};
}

QString qUpgradePage::updateButtonText(int moduleId) const
{
    const ModuleRow* row = rowOfModule(moduleId);
    return row ? row->button->text() : QString();
}

bool qUpgradePage::moduleRowShown(int moduleId) const
{
    const ModuleRow* row = rowOfModule(moduleId);
    return row != nullptr && !row->name->isHidden();
}

bool qUpgradePage::linkUp() const
{
    const qConnector* connector = qConnector::instance();
    return connector != nullptr && connector->isConnected();
}

// --- Page life cycle and the module poll ---

void qUpgradePage::onPageEnter()
{
    entered = true;
    pollTimer->start(kPollMs);
    missCount.fill(kMissAfterEntry);
    tickCount = 0;
    queryStage = 0;
    if (mainFrame != nullptr) {
        connect(mainFrame, &qMainFrameBase::s_navigator_disabled, this, &qUpgradePage::onNavigatorDisabled,
                Qt::UniqueConnection);
        connect(mainFrame, &qMainFrameBase::signal_showTipText, this, &qUpgradePage::onShowTipText,
                Qt::UniqueConnection);
    }
    setSensorPush(true);
}

void qUpgradePage::onPageTick()
{
    refreshSensors();
    if (tickCount % 10 == 0)
        pollRequested = true;
    ++tickCount;
    refreshConnectionDiagram();
}

void qUpgradePage::onPageLeave()
{
    entered = false;
    if (mainFrame != nullptr) {
        disconnect(mainFrame, &qMainFrameBase::s_navigator_disabled, this, &qUpgradePage::onNavigatorDisabled);
        disconnect(mainFrame, &qMainFrameBase::signal_showTipText, this, &qUpgradePage::onShowTipText);
    }
    pollTimer->stop();
    setSensorPush(false);
}

void qUpgradePage::onTimeout2()
{
    if (!pollRequested || uploadRunning())
        return;
    qConnector* connector = qConnector::instance();
    auto ask = [connector](unsigned char module) {
        if (connector != nullptr)
            connector->queryDeviceInfo(module, 0);
    };
    switch (++pollStep) {
    case 1:
        if (queryStage == 0) {
            ask(9);
            queryStage = 1;
        }
        break;
    case 2:
        if (queryStage == 1) {
            ask(1);
            queryStage = 2;
        }
        break;
    case 3:
        ask(2);
        break;
    case 4:
        break;
    default:
        pollRequested = false;
        ask(11);
        for (std::uint8_t& count : missCount) {
            if (count < 255)
                ++count;
        }
        checkMissingModules();
        pollStep = 0;
        break;
    }
}

void qUpgradePage::checkMissingModules()
{
    if (uploadRunning())
        return;
    for (const ModuleRow& row : rows) {
        const bool watched = row.bit == RowImu || row.bit == RowPmu || row.bit == RowNv08c || row.bit == RowGlonass;
        if (watched && missCount[static_cast<std::size_t>(row.moduleId)] >= kMissLimit)
            clearModuleRows(row.bit);
    }
}

// --- Module records ---

bool qUpgradePage::acceptsDevEvent(const std::uint8_t* body)
{
    const std::optional<DeviceInfoRecord> record = params::moduleRecordIn(body);
    if (!record)
        return false;
    replies.post(*record);
    return true;
}

void qUpgradePage::refreshFromDevice()
{
    for (const DeviceInfoRecord& record : replies.takeAll())
        showRecord(record);
}

void qUpgradePage::showRecord(DeviceInfoRecord record)
{
    const int id = record.moduleId();
    if (id < 1 || id > 15)
        return;
    // A main controller older than the x.x.4 firmware counts as 0.5, so the version check reports it too old.
    if (id == 1 && thirdVersionByte(record.firmwareVersion()) < 4)
        record.setFirmwareVersion(0x00050000);
    params::storeModuleRecord(record);
    if (id == 1)
        showMainControllerInfo();
    else if (id == 9)
        showReceiverInfo();
    else if (rowOfModule(id) != nullptr)
        showModuleInfo(id);
}

void qUpgradePage::showModuleInfo(int id)
{
    const ModuleRow& row = *rowOfModule(id);
    row.firmware->setText(params::firmwareVersionText(id));
    row.hardwareId->setText(params::hardwareIdText(id));
    row.loader->setText(params::loaderVersionText(id));
    missCount[static_cast<std::size_t>(id)] = 0;
    showModuleRows(row.bit, true);
    const DeviceInfoRecord record = params::storedModuleRecord(id);
    static const char* const kLines[16] = {
        nullptr,
        nullptr,
        "---IMU Info: canDeviceId: 0x%.2x ,canSubDeviceId:0x%.2x \n",
        "---GPS Info: canDeviceId: 0x%.2x ,canSubDeviceId:0x%.2x \n",
        "---LED Info: canDeviceId: 0x%.2x ,canSubDeviceId:0x%.2x \n",
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        "--NV08C Info: canDeviceId: 0x%.2x ,canSubDeviceId:0x%.2x \n",
        "--Glonass Info: canDeviceId: 0x%.2x ,canSubDeviceId:0x%.2x \n",
    };
    if (const char* line = kLines[id])
        std::printf(line, record.bytes[0], record.bytes[1]);
    requestFirmwareCheck(row.bit);
    if (id == 2 || id == 11)
        checkMustUpgrade(id);
}

void qUpgradePage::showMainControllerInfo()
{
    const ModuleRow& row = *rowOfModule(1);
    row.firmware->setText(params::firmwareVersionText(1));
    row.hardwareId->setText(params::hardwareIdText(1));
    row.loader->setText(params::loaderVersionText(1));
    missCount[1] = 0;
    if (!fwCheckDone && mainFrame != nullptr) {
        mainFrame->checkFirmwareVersion();
        fwCheckDone = true;
    }
    requestFirmwareCheck(RowMc);
    std::printf("mc info .........................\n");
}

void qUpgradePage::showReceiverInfo()
{
    const ModuleRow& row = *rowOfModule(9);
    row.firmware->setText(params::firmwareVersionText(9));
    row.hardwareId->setText(params::hardwareIdText(9));
    const DeviceInfoRecord record = params::storedModuleRecord(9);
    QString& band = qAppModel::instance()->value("receiver_freq");
    if (record.variant() == 1)
        band = QStringLiteral("2.4G");
    else if (record.variant() == 2)
        band = QStringLiteral("5.8G");
    ui->label_receiver->setText(tr("Receiver") + band);
    if (!band.isEmpty()) {
        showModuleRows(RowReceiver, true);
        requestFirmwareCheck(RowReceiver);
    } else {
        showModuleRows(RowReceiver, false);
    }
    row.loader->setText(params::loaderVersionText(9));
    missCount[9] = 0;
    std::printf("--Receiver Info: canDeviceId: 0x%.2x ,Freq:0x%.2x \n", record.bytes[0], record.variant());
}

void qUpgradePage::checkMustUpgrade(int id)
{
    if (thirdVersionByte(params::storedModuleRecord(id).firmwareVersion()) == kRequiredSensorFirmware)
        return;
    if (mainFrame != nullptr)
        mainFrame->focusPage(upgradePageIndex);
    navigationEnabled = false;
    mustUpgradeText = id == 2 ? tr("IMU must be upgraded !") : tr("Geomast must be upgraded !");
}

void qUpgradePage::onFwVersionCheck(int difference)
{
    if (difference > 0)
        mustUpgradeText = tr("Main controller firmware mis-match, please update you firmware!");
    else if (difference < 0)
        mustUpgradeText = tr("Main controller firmware mis-match, your application need update!");
}

// --- Firmware checks ---

void qUpgradePage::requestFirmwareCheck(int bit)
{
    if ((checkedMask & bit) != 0)
        return;
    checkedMask |= bit;
    emit checkFirmwareUpdates(bit);
}

void qUpgradePage::onCheckFirmUpdates(int mask)
{
    qLogin* login = mainFrame ? mainFrame->loginDialog() : nullptr;
    if (login == nullptr || !login->loginState()) {
        addPendingFirmwareChecks(mask);
        return;
    }
    DataUploader* web = DataUploader::instance();
    for (int bit : kRowOrder) {
        if ((mask & bit) != 0 && web != nullptr)
            web->requestFirmwareInfo(rowOfBit(bit)->moduleId);
    }
}

void qUpgradePage::onLoginOK(int)
{
    std::printf("onLogin OK: %d\n", pendingFirmwareChecks());
    DataUploader* web = DataUploader::instance();
    for (int bit : kRowOrder) {
        if ((pendingFirmwareChecks() & bit) == 0)
            continue;
        {
            QMutexLocker lock(&pageLock);
            pendingCheckMask &= ~bit;
        }
        if (web != nullptr)
            web->requestFirmwareInfo(rowOfBit(bit)->moduleId);
    }
}

int qUpgradePage::pendingFirmwareChecks()
{
    QMutexLocker lock(&pageLock);
    return pendingCheckMask;
}

void qUpgradePage::addPendingFirmwareChecks(int mask)
{
    QMutexLocker lock(&pageLock);
    pendingCheckMask |= mask;
}

void qUpgradePage::clearPendingFirmwareChecks()
{
    QMutexLocker lock(&pageLock);
    pendingCheckMask = 0;
}

void qUpgradePage::onFirmwareCheckResult(FirmwareDataInfo& info)
{
    if (info.version == 0 || info.fileId.isEmpty() || info.size == 0)
        return;
    const QString latest = fourPartVersion(info.version);
    const QString installed = fourPartVersion(params::storedModuleRecord(info.moduleId & 0xFF).firmwareVersion());
    const int difference = DataUploader::compareVersion(installed, latest);
    if (const ModuleRow* row = rowOfModule(info.moduleId)) {
        const QString shown = QStringLiteral("%1.%2").arg(info.version >> 24).arg((info.version >> 16) & 0xFF);
        row->button->setText((difference < 1 ? tr("Latest version:") : tr("New version available:")) + shown);
    }
    if (difference <= 0 || (mainFrame != nullptr && mainFrame->firmwareUpdaterVisible()))
        return;
    const int id = info.moduleId;
    if (id == 1 || id == 4) {
        if (mainFrame != nullptr)
            mainFrame->focusPage(upgradePageIndex);
        upgradeDevice(id);
    } else if (id == 2 || id == 11) {
        upgradeDevice(id);
    }
}

// --- Starting an upgrade ---

bool qUpgradePage::canUpgrade()
{
    if (mainFrame != nullptr) {
        if (mainFrame->firmwareUpdaterVisible())
            return false;
        const qSoftwareUpdater* software = mainFrame->softwareUpdaterDialog();
        if (software != nullptr && software->isVisible())
            return false;
    }
    if (!linkUp()) {
        prompt::show(prompt::Icon::Critical, mainWindowWidget(), tr("Error"),
                     resourceText(res::NotConnectedText, QStringLiteral("Please connect to the controller!")));
        return false;
    }
    qAppModel* model = qAppModel::instance();
    if (model->value("login_server_url").isEmpty()) {
        showTip(resourceText(res::NetworkErrorText), kTipMs);
        return false;
    }
    if (model->value("ssid").isEmpty()) {
        showTip(tr("Please login first! "), kTipMs);
        if (mainFrame != nullptr)
            mainFrame->showLogin();
        return false;
    }
    return true;
}

void qUpgradePage::upgradeDevice(int moduleId)
{
    if (!canUpgrade())
        return;
    // A page that is not shown stays as it is: re-entering it would start its poll and sensor push behind another
    // page.
    const bool wasEntered = entered;
    if (wasEntered)
        leavePage();
    debugPrint(2, "UpgradeOL", "Upgrade Device Id: 0x%.2X", moduleId);
    if (mainFrame != nullptr)
        mainFrame->runFirmwareUpdater(moduleId);
    if (wasEntered)
        enterPage();
}

void qUpgradePage::onDeviceUpgrade(int moduleId)
{
    deviceInfoDlg->close();
    if (moduleId == 1 || moduleId == 2 || moduleId == 4 || moduleId == 9 || moduleId == 11)
        upgradeDevice(moduleId);
}

// --- Link changes and rows ---

void qUpgradePage::onConnectionChanged(bool connected)
{
    if (connected) {
        queryStage = 0;
        if (!uploadRunning()) {
            checkedMask = 0;
            clearPendingFirmwareChecks();
            fwCheckDone = false;
        }
        emptyConnectionDiagram(true);
        return;
    }
    const ModuleRow& main = *rowOfModule(1);
    for (QLabel* label : {main.loader, main.hardwareId, main.firmware})
        label->setText(QLatin1String(kClearedVersion));
    emptyConnectionDiagram(false);
    if (deviceInfoDlg->isVisible())
        deviceInfoDlg->close();
    if (uploadRunning())
        return;
    clearModuleRows(0xFE);
    for (const ModuleRow& row : rows)
        row.button->setText(tr("No updates"));
    qAppModel::instance()->value("receiver_freq") = QString();
    showModuleRows(RowReceiver, false);
}

void qUpgradePage::showModuleRows(int mask, bool visible)
{
    for (const ModuleRow& row : rows) {
        if ((mask & row.bit) == 0)
            continue;
        for (QWidget* widget :
             std::initializer_list<QWidget*>{row.name, row.loader, row.hardwareId, row.firmware, row.button})
            widget->setVisible(visible);
    }
}

void qUpgradePage::clearModuleRows(int mask)
{
    for (const ModuleRow& row : rows) {
        if ((mask & row.bit) == 0)
            continue;
        for (QLabel* label : {row.loader, row.hardwareId, row.firmware})
            label->setText(QLatin1String(kClearedVersion));
    }
    showModuleRows(mask, false);
}

// --- Tips and hover ---

void qUpgradePage::onNavigatorDisabled()
{
    showTip(mustUpgradeText, kTipMs);
}

void qUpgradePage::onShowTipText(QString text)
{
    showTip(text, kTipMs);
}

bool qUpgradePage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        for (const ModuleRow& row : rows) {
            if (row.button != watched)
                continue;
            QFont font = QApplication::font();
            font.setItalic(false);
            font.setUnderline(event->type() == QEvent::Enter);
            row.button->setFont(font);
        }
    }
    return qPageTemplate::eventFilter(watched, event);
}
