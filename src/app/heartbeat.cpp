/*
 * Runs the heartbeat timer; each beat sends at most one module query and feedWatchdog writes the
 * two time-outs. start resets the beat count, so the query sequence begins again.
 */
#include "app/heartbeat.h"

#include "link/connector.h"
#include "params/param_access.h"

#include <QTimer>

#include <iterator>

namespace {

constexpr double kWatchdogValue = 100;
constexpr unsigned char kQueriedModules[] = {11, 11, 2, 2, 1, 1};

} // namespace

Heartbeat::Heartbeat(QObject* owner)
    : ticker(new QTimer(owner))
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
    // Beat 1 sends kQueriedModules[0] and beat 6 sends the last one; from beat 7 on nothing is
    // sent.
    if (connector != nullptr && beats <= int(std::size(kQueriedModules)))
        connector->queryDeviceInfo(kQueriedModules[beats - 1], 0);
}

void Heartbeat::feedWatchdog()
{
    if (params::tableLoading())
        return;
    // Both in one batch; a name the table lacks is left out.
    params::write({{params::Param(kWatchdog), kWatchdogValue}, {params::Param(kMotorLock), kWatchdogValue}});
}
