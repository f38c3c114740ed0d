/*
 * Holds the upload engine's idle form: a tick timer wired to an empty handler and stopped on every
 * upgradeCheckResult, and a destructor that removes the engine from the link's listeners.
 */
#include "upgrade/dev_upgrade.h"

#include <QTimer>

namespace opu {

DevUpgrade::DevUpgrade() : m_tick(new QTimer(this))
{
    m_tick->setInterval(kTickMs);
    connect(m_tick, &QTimer::timeout, this, &DevUpgrade::onTick);
    connect(this, &DevUpgrade::upgradeCheckResult, this, &DevUpgrade::onUpgradeFinished);
}

DevUpgrade::~DevUpgrade()
{
    if (DevIo* link = io())
        link->removeListener(this);
}

void DevUpgrade::onEvent(DevEvent*)
{
    // Idle: no upload runs, so no acknowledgement is awaited.
}

void DevUpgrade::onTick() {}

void DevUpgrade::onUpgradeFinished(int)
{
    m_tick->stop();
}

} // namespace opu
