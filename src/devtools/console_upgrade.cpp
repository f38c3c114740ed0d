/*
 * Connects the console's upgrade dialog to a firmware file picker and DevUpgrade. The folder of
 * the chosen file is saved under one settings key, so the next pick starts there, and then the
 * upload starts from that file.
 */
#include "devtools/console_upgrade.h"

#include "core/global_cfg.h"
#include "devtools/core/dev_console.h"
#include "dialogs/config_mgr.h"
#include "upgrade/engine/dev_upgrade.h"

#include <QFileInfo>
#include <QSettings>

namespace opu {

namespace {

const QString kFolderKey = QStringLiteral("path/firm");

// Settings are keyed by the global config's application name; with no config instance an empty
// application name is passed.
QSettings appSettings()
{
    const GlobalCfg* cfg = GlobalCfg::instance();
    return QSettings(QStringLiteral("ZUD"), cfg ? cfg->settingsApp : QString());
}

} // namespace

void installConsoleUpgrade(DevConsole& console)
{
    console.setUpgradeDialog([] { upgradeFromChosenFile(); });
}

bool upgradeFromChosenFile()
{
    QSettings settings = appSettings();
    const QString folder = settings.value(kFolderKey).toString();
    const QString file = qConfigMgr::chooseFile(nullptr, QString(), folder, QStringLiteral("Firmware (*.bin *.enc)"),
                                                false);
    if (file.isEmpty())
        return false;
    const QFileInfo chosen(file);
    // The folder is saved before the upload instance is checked, so it is remembered even when the
    // upload cannot start.
    settings.setValue(kFolderKey, chosen.absolutePath());
    auto* upgrade = DevUpgrade::instance();
    if (upgrade == nullptr)
        return false;
    return upgrade->startFromFile(file.toStdWString());
}

} // namespace opu
