#include "upgrade/upgrade_page.h"

#include "core/app_model.h"
#include "link/connector.h"
#include "pages/framework/main_frame_base.h"
#include "params/module_records.h"
#include "ui/resources_table.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>


namespace {

constexpr int kTipMs = 5000;
const char* const kClearedVersion = "-.-.-";

struct ModuleName
{
    int id;
    const char* name;
};

// The rows in the page's fixed order.
const ModuleName kModules[] = {{1, QT_TRANSLATE_NOOP("qUpgradePage", "Main Controller")},
                               {2, QT_TRANSLATE_NOOP("qUpgradePage", "IMU")},
                               {4, QT_TRANSLATE_NOOP("qUpgradePage", "LED")},
                               {3, QT_TRANSLATE_NOOP("qUpgradePage", "GPS")},
                               {7, QT_TRANSLATE_NOOP("qUpgradePage", "PMU")},
                               {11, QT_TRANSLATE_NOOP("qUpgradePage", "Geomast")},
                               {9, QT_TRANSLATE_NOOP("qUpgradePage", "Receiver")}};

bool uploadRunning()
{
    return qAppModel::instance()->appState() == qAppModel::Upgrading;
}

} // namespace

qUpgradePage::qUpgradePage(QWidget* parent, int helpPaneWidth, int flag, int id)
    : qPageTemplate(parent, helpPaneWidth, flag, id)
{
    buildForm();
    const qResources* resources = qResources::instance();
    setPageInfo({resources ? resources->text(6) : QStringLiteral("Tools"), nullptr, QStringLiteral("tools")});
    setTipLabel(label_tip);
    if (qConnector* connector = qConnector::instance())
        connect(connector, &qConnector::connectionChanged, this, &qUpgradePage::onConnectionChanged);
    if (mainFrame != nullptr)
        connect(mainFrame, &qMainFrameBase::fwVersionCheck, this, &qUpgradePage::onFwVersionCheck);
}

void qUpgradePage::buildForm()
{
    setObjectName(QStringLiteral("qUpgradePage"));
    auto* widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    widget->setGeometry(20, 10, 791, 381);

    groupBox_modules = new QGroupBox(tr("Modules"), widget);
    groupBox_modules->setObjectName(QStringLiteral("groupBox_modules"));
    groupBox_modules->setGeometry(0, 2, 791, 300);
    auto* grid = new QGridLayout(groupBox_modules);
    grid->setContentsMargins(20, 24, 20, 12);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(10);
    const QString heads[] = {tr("Module"), tr("Loader"), tr("Hardware ID"), tr("Firmware")};
    for (int c = 0; c < 4; ++c) {
        auto* head = new QLabel(heads[c], groupBox_modules);
        QFont bold = head->font();
        bold.setBold(true);
        head->setFont(bold);
        grid->addWidget(head, 0, c);
    }
    int r = 1;
    for (const ModuleName& module : kModules) {
        ModuleRow row;
        row.moduleId = module.id;
        row.name = new QLabel(tr(module.name), groupBox_modules);
        row.loader = new QLabel(groupBox_modules);
        row.hardwareId = new QLabel(groupBox_modules);
        row.firmware = new QLabel(groupBox_modules);
        grid->addWidget(row.name, r, 0);
        grid->addWidget(row.loader, r, 1);
        grid->addWidget(row.hardwareId, r, 2);
        grid->addWidget(row.firmware, r, 3);
        clearRow(row);
        rows.push_back(row);
        ++r;
    }
    grid->setRowStretch(r, 1);
    grid->setColumnStretch(3, 1);

    label_tip = new QLabel(this);
    label_tip->setObjectName(QStringLiteral("label_tip"));
    label_tip->setGeometry(20, 400, 791, 24);
    label_tip->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void qUpgradePage::clearRow(ModuleRow& row)
{
    row.loader->setText(QLatin1String(kClearedVersion));
    row.hardwareId->setText(QLatin1String(kClearedVersion));
    row.firmware->setText(QLatin1String(kClearedVersion));
}

qUpgradePage::ModuleRow* qUpgradePage::rowOf(int moduleId)
{
    for (ModuleRow& row : rows) {
        if (row.moduleId == moduleId)
            return &row;
    }
    return nullptr;
}

const qUpgradePage::ModuleRow* qUpgradePage::rowOf(int moduleId) const
{
    return const_cast<qUpgradePage*>(this)->rowOf(moduleId);
}

QStringList qUpgradePage::moduleTexts(int moduleId) const
{
    const ModuleRow* row = rowOf(moduleId);
    if (row == nullptr)
        return {};
    return {row->loader->text(), row->hardwareId->text(), row->firmware->text()};
}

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
    if (id == 1 && ((record.firmwareVersion() >> 8) & 0xFF) < 4)
        record.setFirmwareVersion(0x00050000);
    params::storeModuleRecord(record);
    if (ModuleRow* row = rowOf(id)) {
        row->firmware->setText(params::firmwareVersionText(id));
        row->hardwareId->setText(params::hardwareIdText(id).remove(QChar(0)).trimmed());
        row->loader->setText(params::loaderVersionText(id));
    }
    if (id == 1 && !fwCheckDone && mainFrame != nullptr) {
        fwCheckDone = true;
        mainFrame->checkFirmwareVersion();
    }
}

void qUpgradePage::onConnectionChanged(bool connected)
{
    if (connected) {
        if (!uploadRunning())
            fwCheckDone = false;
        return;
    }
    if (ModuleRow* main = rowOf(1))
        clearRow(*main);
    if (uploadRunning())
        return;
    for (ModuleRow& row : rows)
        clearRow(row);
}

void qUpgradePage::onFwVersionCheck(int difference)
{
    if (difference > 0)
        mustUpgradeText = tr("Main controller firmware mis-match, please update you firmware!");
    else if (difference < 0)
        mustUpgradeText = tr("Main controller firmware mis-match, your application need update!");
}

void qUpgradePage::onPageTick() {}

void qUpgradePage::onPageEnter()
{
    if (mainFrame == nullptr || mainSignalsConnected)
        return;
    connect(mainFrame, &qMainFrameBase::s_navigator_disabled, this, &qUpgradePage::onNavigatorDisabled);
    connect(mainFrame, &qMainFrameBase::signal_showTipText, this, &qUpgradePage::onShowTipText);
    mainSignalsConnected = true;
}

void qUpgradePage::onPageLeave()
{
    if (mainFrame == nullptr || !mainSignalsConnected)
        return;
    disconnect(mainFrame, &qMainFrameBase::s_navigator_disabled, this, &qUpgradePage::onNavigatorDisabled);
    disconnect(mainFrame, &qMainFrameBase::signal_showTipText, this, &qUpgradePage::onShowTipText);
    mainSignalsConnected = false;
}

void qUpgradePage::onNavigatorDisabled()
{
    showTip(mustUpgradeText, kTipMs);
}

void qUpgradePage::onShowTipText(QString text)
{
    showTip(text, kTipMs);
}
