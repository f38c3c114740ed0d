/*
 * Runs the module side of the Tools page. A 100 ms timer asks the UpgradePageModel which module to
 * query next, and at each cycle's end the rows of modules that did not answer are hidden. Records
 * delivered on the listener thread wait in the mailbox until refreshFromDevice stores them, fills
 * their rows and requests each row's firmware check from the web service. Check results label the
 * row buttons and may open the firmware update dialog through the main window, after canUpgrade
 * rules out an open dialog, a missing link, server or login. Losing the link clears the table
 * unless an upload runs.
 */
#include "upgrade/upgrade_page.h"

#include "core/app_model.h"
#include "core/prompt.h"
#include "link/connector.h"
#include "link/console_log.h"
#include "params/module_records.h"
#include "ui/main_frame_base.h"
#include "ui/main_window_ref.h"
#include "ui/resources_table.h"
#include "ui_upgrade_page.h"
#include "upgrade/device_info_dlg.h"
#include "web/login.h"
#include "web/software_updater.h"
#include "web/web_client/data_uploader.h"
#include "web/web_client/module_names.h"
#include "widgets/page_button.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

// Tips stay up for 5 s; kClearedVersion stands in every version label whose module is unknown.
constexpr int kTipMs = 5000;
constexpr int kPollMs = 100;
const char* const kClearedVersion = "-.-.-";

// An upload is judged by the app model's state; the poll, the missing-row check and link loss pass
// it on, so rows are not wiped mid-upgrade.
bool uploadRunning()
{
    return qAppModel::instance()->appState() == qAppModel::Upgrading;
}

} // namespace

qUpgradePage::qUpgradePage(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
    , ui(std::make_unique<Ui::qUpgradePage>())
{
    ui->setupUi(this);
    setPageInfo({resourceText(res::ToolsTitle, QStringLiteral("Tools")), nullptr, QStringLiteral("tools")});
    setTipLabel(ui->label_tip);

    // rowOfModule looks rows up by bit, so each row needs its own bit.
    rows = {
        {{RowMc, ui->label_mc, ui->mc_loader_version, ui->mc_HW_ID, ui->mc_fw_version, ui->BTN_MC},
         {RowImu, ui->label_imu, ui->imu_loader_version, ui->imu_HW_ID, ui->imu_fw_version, ui->BTN_IMU},
         {RowGps, ui->label_gps, ui->gps_loader_version, ui->gps_HW_ID, ui->gps_fw_version, ui->BTN_GPS},
         {RowLed, ui->label_led, ui->led_loader_version, ui->led_HW_ID, ui->led_fw_version, ui->BTN_LED},
         {RowPmu, ui->label_pmu, ui->pmu_loader_version, ui->pmu_HW_ID, ui->pmu_fw_version, ui->BTN_PMU},
         {RowReceiver, ui->label_receiver, ui->receiver_loader_version, ui->receiver_HW_ID, ui->receiver_fw_version,
          ui->BTN_RECEIVER},
         {RowNv08c, ui->label_nv08c, ui->nv08c_loader_version, ui->nv08c_HW_ID, ui->nv08c_fw_version, ui->BTN_NV08C},
         {RowGlonass, ui->label_glonass, ui->glonass_loader_version, ui->glonass_HW_ID, ui->glonass_fw_version,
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
        row.button->setToolTip(moduleDisplayName(UpgradePageModel::moduleOfRow(row.bit)));
        row.button->setText(tr("No updates"));
        // The filter gives each button its hover underline in eventFilter.
        row.button->installEventFilter(this);
    }
    // These rows start hidden and reappear as their modules answer, through showModuleInfo or
    // showReceiverInfo.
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
}

// Without a main window the page owns its dialog.
qUpgradePage::~qUpgradePage()
{
    // deviceInfoDlg is built with mainFrame as parent, so a parent is missing only when there is
    // no main window.
    if (deviceInfoDlg != nullptr && deviceInfoDlg->parent() == nullptr)
        delete deviceInfoDlg.data();
}

DeviceInfoDlg* qUpgradePage::moduleDialog()
{
    // Built and connected once; later calls return the same dialog while it lives.
    if (deviceInfoDlg == nullptr) {
        deviceInfoDlg = new DeviceInfoDlg(mainFrame);
        connect(deviceInfoDlg, &DeviceInfoDlg::clickedUpgrade, this, &qUpgradePage::onDeviceUpgrade);
    }
    return deviceInfoDlg;
}

const qUpgradePage::ModuleRow* qUpgradePage::rowOfModule(int moduleId) const
{
    // A module the model maps to bit 0 finds no row; testing bit != 0 keeps it from matching a row
    // whose bit is 0.
    const int bit = UpgradePageModel::rowOfModule(moduleId);
    for (const ModuleRow& row : rows) {
        if (bit != 0 && row.bit == bit)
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
    // UniqueConnection keeps repeated entries from doubling the main window connections, which
    // onPageLeave cuts again.
    entered = true;
    loadDiagramPictures();
    pollTimer->start(kPollMs);
    modules.pageEntered();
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
    modules.pageTicked();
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
    // One poll step per tick. askModule 0 sends no query this tick, and cycleEnded hides the rows
    // that stayed silent.
    const UpgradePageModel::PollStep step = modules.pollTimerFired(uploadRunning());
    qConnector* connector = qConnector::instance();
    if (step.askModule != 0 && connector != nullptr)
        connector->queryDeviceInfo(static_cast<unsigned char>(step.askModule), 0);
    if (step.cycleEnded)
        checkMissingModules();
}

void qUpgradePage::checkMissingModules()
{
    // A zero mask from the model leaves every row as it is.
    if (const int missing = modules.missingRows(uploadRunning()))
        clearModuleRows(missing);
}

// --- Module records ---

bool qUpgradePage::acceptsDevEvent(const std::uint8_t* body)
{
    // Runs on the listener thread, so it only posts; showing waits for refreshFromDevice on the
    // GUI thread.
    const std::optional<DeviceInfoRecord> record = params::moduleRecordIn(body);
    if (!record)
        return false;
    replies.post(*record);
    return true;
}

void qUpgradePage::refreshFromDevice()
{
    // Drains the mailbox and shows the records in the order they arrived.
    for (const DeviceInfoRecord& record : replies.takeAll())
        showRecord(record);
}

void qUpgradePage::showRecord(DeviceInfoRecord record)
{
    // The model may drop a record. A kept one is stored before it is shown, because the params
    // text getters read the store.
    const std::optional<DeviceInfoRecord> kept = UpgradePageModel::recordToKeep(record);
    if (!kept)
        return;
    const int id = kept->moduleId();
    params::storeModuleRecord(*kept);
    // Modules 1 and 9 have their own display; any other id needs a table row, or is only stored.
    if (id == 1)
        showMainControllerInfo();
    else if (id == 9)
        showReceiverInfo();
    else if (rowOfModule(id) != nullptr)
        showModuleInfo(id);
}

void qUpgradePage::showModuleInfo(int id)
{
    // showRecord calls this only for ids that have a row.
    const ModuleRow& row = *rowOfModule(id);
    row.firmware->setText(params::firmwareVersionText(id));
    row.hardwareId->setText(params::hardwareIdText(id));
    row.loader->setText(params::loaderVersionText(id));
    modules.moduleAnswered(id);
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
    // Ids whose entry is null print nothing.
    if (const char* line = kLines[id])
        std::printf(line, record.bytes[0], record.bytes[1]);
    // takeFirmwareCheck decides whether this row's web check is still due; the signal goes out
    // only then.
    requestFirmwareCheck(row.bit);
    // Of these modules, only ids 2 and 11 are tested for a forced upgrade.
    if (id == 2 || id == 11)
        checkMustUpgrade(id);
}

void qUpgradePage::showMainControllerInfo()
{
    const ModuleRow& row = *rowOfModule(1);
    row.firmware->setText(params::firmwareVersionText(1));
    row.hardwareId->setText(params::hardwareIdText(1));
    row.loader->setText(params::loaderVersionText(1));
    modules.moduleAnswered(1);
    // takeControllerVersionCheck gates the main window's firmware version check.
    if (mainFrame != nullptr && modules.takeControllerVersionCheck())
        mainFrame->checkFirmwareVersion();
    requestFirmwareCheck(RowMc);
    std::printf("mc info .........................\n");
}

void qUpgradePage::showReceiverInfo()
{
    const ModuleRow& row = *rowOfModule(9);
    row.firmware->setText(params::firmwareVersionText(9));
    row.hardwareId->setText(params::hardwareIdText(9));
    const DeviceInfoRecord record = params::storedModuleRecord(9);
    // value returns a reference, so the band derived from the record's variant and the previous
    // band is written straight into the stored "receiver_freq".
    QString& band = qAppModel::instance()->value("receiver_freq");
    band = UpgradePageModel::receiverBand(record.variant(), band);
    ui->label_receiver->setText(tr("Receiver") + band);
    // An empty band hides the receiver row and requests no firmware check.
    if (!band.isEmpty()) {
        showModuleRows(RowReceiver, true);
        requestFirmwareCheck(RowReceiver);
    } else {
        showModuleRows(RowReceiver, false);
    }
    row.loader->setText(params::loaderVersionText(9));
    modules.moduleAnswered(9);
    std::printf("--Receiver Info: canDeviceId: 0x%.2x ,Freq:0x%.2x \n", record.bytes[0], record.variant());
}

void qUpgradePage::checkMustUpgrade(int id)
{
    const UpgradePageModel::MustUpgrade reason = UpgradePageModel::mustUpgrade(
        id, params::storedModuleRecord(id).firmwareVersion());
    if (reason == UpgradePageModel::MustUpgrade::None)
        return;
    // A forced upgrade brings the Tools page forward, turns navigation off and keeps the text that
    // onNavigatorDisabled shows.
    if (mainFrame != nullptr)
        mainFrame->focusPage(upgradePageIndex);
    navigationEnabled = false;
    mustUpgradeText = mustUpgradeMessageOf(reason);
}

void qUpgradePage::onFwVersionCheck(int difference)
{
    // Unlike checkMustUpgrade, this only sets the text; navigation and the focused page stay as
    // they are.
    const UpgradePageModel::MustUpgrade reason = UpgradePageModel::controllerMismatch(difference);
    if (reason != UpgradePageModel::MustUpgrade::None)
        mustUpgradeText = mustUpgradeMessageOf(reason);
}

QString qUpgradePage::mustUpgradeMessageOf(UpgradePageModel::MustUpgrade reason) const
{
    switch (reason) {
    case UpgradePageModel::MustUpgrade::Imu:
        return tr("IMU must be upgraded !");
    case UpgradePageModel::MustUpgrade::Geomast:
        return tr("Geomast must be upgraded !");
    case UpgradePageModel::MustUpgrade::ControllerTooOld:
        return tr("Main controller firmware mis-match, please update you firmware!");
    case UpgradePageModel::MustUpgrade::ApplicationTooOld:
        return tr("Main controller firmware mis-match, your application need update!");
    case UpgradePageModel::MustUpgrade::None:
        break;
    }
    return {};
}

// --- Firmware checks ---

void qUpgradePage::requestFirmwareCheck(int bit)
{
    if (modules.takeFirmwareCheck(bit))
        emit checkFirmwareUpdates(bit);
}

void qUpgradePage::onCheckFirmUpdates(int mask)
{
    qLogin* login = mainFrame ? mainFrame->loginDialog() : nullptr;
    // Rows left out of the returned mask are not requested here; onLoginOK sends those the model
    // still holds as pending.
    const int now = modules.checksToSend(mask, login != nullptr && login->loginState());
    DataUploader* web = DataUploader::instance();
    // kRowOrder fixes the order in which the requests go out.
    for (int bit : UpgradePageModel::kRowOrder) {
        if ((now & bit) != 0 && web != nullptr)
            web->requestFirmwareInfo(UpgradePageModel::moduleOfRow(bit));
    }
}

void qUpgradePage::onLoginOK(int)
{
    std::printf("onLogin OK: %d\n", pendingFirmwareChecks());
    DataUploader* web = DataUploader::instance();
    for (int bit : UpgradePageModel::kRowOrder) {
        if (modules.takePendingCheck(bit) && web != nullptr)
            web->requestFirmwareInfo(UpgradePageModel::moduleOfRow(bit));
    }
}

int qUpgradePage::pendingFirmwareChecks()
{
    return modules.pendingChecks();
}

void qUpgradePage::addPendingFirmwareChecks(int mask)
{
    modules.addPendingChecks(mask);
}

void qUpgradePage::clearPendingFirmwareChecks()
{
    modules.clearPendingChecks();
}

void qUpgradePage::onFirmwareCheckResult(FirmwareDataInfo& info)
{
    const bool updaterVisible = mainFrame != nullptr && mainFrame->firmwareUpdaterVisible();
    // The offer compares the result with the stored firmware of the module id's low byte; no offer
    // means the result is ignored.
    const std::optional<UpgradePageModel::FirmwareOffer> offer = UpgradePageModel::firmwareOffer(
        info, params::storedModuleRecord(info.moduleId & 0xFF).firmwareVersion(), updaterVisible);
    if (!offer)
        return;
    if (const ModuleRow* row = rowOfModule(info.moduleId))
        row->button->setText((offer->newer ? tr("New version available:") : tr("Latest version:")) + offer->version);
    // OnToolsPage brings the page forward first; any other value but No opens the dialog without
    // moving focus.
    if (offer->open == UpgradePageModel::OpenUpdater::OnToolsPage && mainFrame != nullptr)
        mainFrame->focusPage(upgradePageIndex);
    if (offer->open != UpgradePageModel::OpenUpdater::No)
        upgradeDevice(info.moduleId);
}

// --- Starting an upgrade ---

bool qUpgradePage::canUpgrade()
{
    // Either the firmware or the software update dialog being visible counts as open.
    bool dialogOpen = mainFrame != nullptr && mainFrame->firmwareUpdaterVisible();
    if (!dialogOpen && mainFrame != nullptr) {
        const qSoftwareUpdater* software = mainFrame->softwareUpdaterDialog();
        dialogOpen = software != nullptr && software->isVisible();
    }
    // DialogOpen refuses silently; every other refusal tells the user why.
    switch (UpgradePageModel::upgradeRefusal(dialogOpen, linkUp())) {
    case UpgradePageModel::Refusal::None:
        return true;
    case UpgradePageModel::Refusal::DialogOpen:
        return false;
    case UpgradePageModel::Refusal::NoLink:
        prompt::show(prompt::Icon::Critical, mainWindowWidget(), tr("Error"),
                     resourceText(res::NotConnectedText, QStringLiteral("Please connect to the controller!")));
        return false;
    case UpgradePageModel::Refusal::NoServer:
        showTip(resourceText(res::NetworkErrorText), kTipMs);
        return false;
    case UpgradePageModel::Refusal::NoLogin:
        showTip(tr("Please login first! "), kTipMs);
        if (mainFrame != nullptr)
            mainFrame->showLogin();
        return false;
    }
    return false;
}

void qUpgradePage::upgradeDevice(int moduleId)
{
    if (!canUpgrade())
        return;
    // A page that is not shown stays as it is: re-entering it would start its poll and sensor push behind another
    // page.
    const bool wasEntered = entered;
    // The page's poll and sensor push stop before the dialog runs and restart when
    // runFirmwareUpdater returns.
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
    // The module dialog closes even when dialogMayUpgrade refuses the id.
    deviceInfoDlg->close();
    if (UpgradePageModel::dialogMayUpgrade(moduleId))
        upgradeDevice(moduleId);
}

// --- Link changes and rows ---

void qUpgradePage::onConnectionChanged(bool connected)
{
    if (connected) {
        // The model learns of the new link and the diagram is emptied for its link-up state.
        modules.linkCameUp(uploadRunning());
        emptyConnectionDiagram(true);
        return;
    }
    // The main controller's versions are cleared on every link loss; the other rows only when no
    // upload runs.
    const ModuleRow& main = *rowOfModule(1);
    for (QLabel* label : {main.loader, main.hardwareId, main.firmware})
        label->setText(QLatin1String(kClearedVersion));
    emptyConnectionDiagram(false);
    if (deviceInfoDlg != nullptr && deviceInfoDlg->isVisible())
        deviceInfoDlg->close();
    // During an upload the rows, buttons and receiver band are kept.
    if (uploadRunning())
        return;
    clearModuleRows(0xFE);
    for (const ModuleRow& row : rows)
        row.button->setText(tr("No updates"));
    // Writes through the reference, so the next receiver record derives its band afresh.
    qAppModel::instance()->value("receiver_freq") = QString();
    showModuleRows(RowReceiver, false);
}

void qUpgradePage::showModuleRows(int mask, bool visible)
{
    for (const ModuleRow& row : rows) {
        if ((mask & row.bit) == 0)
            continue;
        // The name, all three version labels and the button change together.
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
    // Cleared rows are also hidden until their modules answer again.
    showModuleRows(mask, false);
}

// --- Tips and hover ---

void qUpgradePage::onNavigatorDisabled()
{
    // Shows the last must-upgrade text, which stays empty until one has been set.
    showTip(mustUpgradeText, kTipMs);
}

void qUpgradePage::onShowTipText(QString text)
{
    showTip(text, kTipMs);
}

bool qUpgradePage::eventFilter(QObject* watched, QEvent* event)
{
    // Only the row buttons react; every event still goes on to the base filter.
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
