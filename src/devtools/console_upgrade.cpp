#include "devtools/console_upgrade.h"

#include "devtools/core/dev_console.h"
#include "dialogs/config_mgr.h"
#include "upgrade/dev_upgrade.h"

#include <QObject>

namespace opu {

void installConsoleUpgrade(DevConsole& console)
{
    console.setUpgradeDialog([] { upgradeFromChosenFile(); });
}

bool upgradeFromChosenFile()
{
    const QString file = qConfigMgr::chooseFile(nullptr, QObject::tr("Upgrade select file"), QString(),
                                                QStringLiteral("Firmware(*.bin *.binc *.*)"), false);
    auto* upgrade = DevUpgrade::instance();
    if (file.isEmpty() || upgrade == nullptr)
        return false;
    return upgrade->startFromFile(file.toStdWString());
}

} // namespace opu
