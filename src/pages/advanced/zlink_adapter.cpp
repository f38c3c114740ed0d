#include "pages/advanced/zlink_adapter.h"

#include "core/app_model.h"
#include "core/prompt.h"
#include "link/connector.h"
#include "link/console_log.h"
#include "params/console_out.h"
#include "params/module_records.h"
#include "params/param_access.h"
#include "ui/main_frame_base.h"
#include "ui/main_window_ref.h"
#include "ui/resources_table.h"
#include "ui_zlink_adapter.h"
#include "widgets/page_bindings.h"

#include <optional>

namespace {

const char* const kAdapterEnabled = "g_config.device.zlink_adapter_0";
const char* const kReceiverType = "g_config.receiver.type_0";
constexpr int kReceiverOnTheBus = 2;
constexpr int kTipMs = 5000;

// Ticks of the adapter query, for the whole run: leaving and entering the page neither resets nor advances it.
int adapterQueryTicks = 0;

} // namespace

qZLinkAdapter::qZLinkAdapter(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
    , ui(std::make_unique<Ui::qZLinkAdapter>())
{
    ui->setupUi(this);
    addBindings();
    // Hidden, the group stays as it is: the read on the next enter brings it up to date.
    followValuesOnlyWhileShown();
    setPageInfo({tr("Adapter"), nullptr, QStringLiteral("ZLinkAdapter")});
    ui->label_tip->hide();
    setTipLabel(ui->label_tip);

    // The adapter function on or off, as the group's check.
    bindings()->add({.widget = ui->groupBox_ZLINK_Adapter, .name = kAdapterEnabled});
}

qZLinkAdapter::~qZLinkAdapter() = default;

void qZLinkAdapter::onPageTick()
{
    qPageTemplate::onPageTick();
    if (adapterQueryTicks++ % kQueryEveryTicks != 0)
        return;
    adapterQueryTicks = 1;
    if (qConnector* connector = qConnector::instance())
        connector->queryDeviceInfo(kAdapterModule, 0);
}

bool qZLinkAdapter::acceptsDevEvent(const std::uint8_t* body)
{
    const std::optional<DeviceInfoRecord> record = params::moduleRecordIn(body);
    if (!record)
        return false;
    m_replies.post(*record);
    return true;
}

// Every record posted since the last refresh is taken; the adapter's newest one counts, whatever other modules
// answered after it.
void qZLinkAdapter::refreshFromDevice()
{
    std::optional<DeviceInfoRecord> adapter;
    for (const DeviceInfoRecord& record : m_replies.takeAll()) {
        if (record.moduleId() == kAdapterModule)
            adapter = record;
    }
    if (!adapter)
        return;
    params::storeModuleRecord(*adapter);
    showAdapterVersions(*adapter);
}

void qZLinkAdapter::showAdapterVersions(const DeviceInfoRecord& record)
{
    ui->fw_version->setText(params::firmwareVersionText(kAdapterModule));
    // The id is ten characters with NULs after a shorter one.
    ui->HW_ID->setText(params::hardwareIdText(kAdapterModule).remove(QChar(0)).trimmed());
    ui->loader_version->setText(params::loaderVersionText(kAdapterModule));
    consoleOut("---ZLINK Adapter Info: canDeviceId: 0x%.2x ,canSubDeviceId:0x%.2x \n", record.bytes[0],
               record.bytes[1]);
}

void qZLinkAdapter::on_BTN_CHK_UPGRADE_clicked()
{
    if (mainFrame == nullptr || mainFrame->firmwareUpdaterVisible())
        return;
    const qConnector* connector = qConnector::instance();
    if (connector == nullptr || !connector->isConnected()) {
        prompt::show(prompt::Icon::Critical, mainWindowWidget(), tr("Error"), resourceText(res::NotConnectedText),
                     {tr("OK")});
        return;
    }
    qAppModel* model = qAppModel::instance();
    if (model->value("login_server_url").isEmpty()) {
        showTip(resourceText(res::NetworkErrorText), kTipMs);
        return;
    }
    if (model->value("ssid").isEmpty()) {
        showTip(tr("Please login first! "), kTipMs);
        mainFrame->showLogin();
        return;
    }
    const params::Param receiverType(kReceiverType);
    if (receiverType.integer().value_or(0) != kReceiverOnTheBus) {
        constexpr int kYes = 0, kNo = 1;
        const int answer = prompt::show(prompt::Icon::Warning, mainWindowWidget(), tr("Warning"),
                                        tr("You Must change Receiver type to ZLINK. change Now ?"),
                                        {tr("Yes"), tr("No")}, kNo, kNo);
        if (answer != kYes)
            return;
        // The upgrade goes on at once; the receiver page follows the echo.
        receiverType.write(kReceiverOnTheBus);
    }
    leavePage();
    debugPrint(2, "UpgradeOL", "Upgrade Device Id: 0x%.2X", kAdapterModule);
    mainFrame->runFirmwareUpdater(kAdapterModule);
    enterPage();
}
