#pragma once

#include "core/singleton.h"
#include "link/dev_io.h"

#include <QObject>

class QTimer;

namespace opu {

// The firmware upload engine. main creates it after the connector and registers it first among the serial link's
// listeners; it sends nothing until an upload is started. This build holds the engine's idle state and its tick; the
// upload itself comes with the firmware upgrade.
class DevUpgrade : public QObject, public DevListener, public SingletonEx<DevUpgrade>
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 600;

    DevUpgrade();
    ~DevUpgrade() override;

    void onEvent(DevEvent* event) override;
    QTimer* tickTimer() const { return m_tick; }

signals:
    void upgradeCheckResult(int result);

private slots:
    void onTick();
    void onUpgradeFinished(int result);

private:
    QTimer* m_tick;
};

} // namespace opu
