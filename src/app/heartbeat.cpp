#include "app/heartbeat.h"

#include "app/shell_params.h"
#include "link/connector.h"
#include "params/command_manager.h"
#include "params/command_table.h"
#include "params/write_item.h"

#include <QTimer>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint16_t kWatchdogValue = 100;
constexpr unsigned char kQueriedModules[] = {11, 11, 2, 2, 1, 1};

} // namespace

Heartbeat::Heartbeat(QObject* owner, ShellParams& shellParams)
    : ticker(new QTimer(owner))
    , params(shellParams)
{
}

void Heartbeat::start()
{
    beats = 0;
    ticker->start(kIntervalMs);
}

void Heartbeat::stop()
{
    ticker->stop();
}

void Heartbeat::beat()
{
    ++beats;
    qConnector* connector = qConnector::instance();
    if (connector != nullptr && beats <= int(std::size(kQueriedModules)))
        connector->queryDeviceInfo(kQueriedModules[beats - 1], 0);
}

void Heartbeat::feedWatchdog()
{
    const opu::QCommandTable* table = opu::QCommandTable::instance();
    qCmdManager* manager = qCmdManager::instance();
    if (table == nullptr || manager == nullptr || table->isLoading())
        return;
    std::vector<WriteItem> items{WriteItem::of(params.indexOf(ShellParams::kWatchdog), kWatchdogValue),
                                 WriteItem::of(params.indexOf(ShellParams::kMotorLock), kWatchdogValue)};
    std::erase_if(items, [](const WriteItem& item) { return item.index == ShellParams::kMissing; });
    if (!items.empty())
        manager->writeCmds(items);
}
