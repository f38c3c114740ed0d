/*
 * Reads and writes single keys of app.conf (INI) inside the group for the running series and
 * program version. Each call opens the file afresh, and writes go through writeSettings, whose
 * outcome is logged.
 */
#include "web/web_client/app_config.h"

#include "core/app_dirs.h"
#include "core/app_model.h"
#include "core/global_cfg.h"
#include "core/settings_write.h"
#include "link/console_log.h"

#include <QFile>
#include <QSettings>

namespace web {

namespace {

} // namespace

QString appConfigGroup()
{
    // For example, series "S" with software "3.1" gives the group "AppConfig_S_3.1".
    return QStringLiteral("AppConfig_") + GlobalCfg::instance()->series + QLatin1Char('_') +
           qAppModel::instance()->value("software");
}

QVariant appConfigValue(const QString& key)
{
    QSettings settings(appdirs::appConfigPath(), QSettings::IniFormat);
    settings.beginGroup(appConfigGroup());
    return settings.value(key);
}

bool setAppConfigValue(const QString& key, const QVariant& value)
{
    QSettings settings(appdirs::appConfigPath(), QSettings::IniFormat);
    settings.beginGroup(appConfigGroup());
    settings.setValue(key, value);
    // The group is closed before the write so the file can be written as a whole.
    settings.endGroup();
    const QByteArray file = QFile::encodeName(settings.fileName());
    switch (writeSettings(settings)) {
    case SettingsWrite::NotWritten:
        debugPrint(3, "Network", "Could not write %s to %s", qPrintable(key), file.constData());
        return false;
    // The key was written, so the call still succeeds after the log line.
    case SettingsWrite::WrittenOverDamage:
        debugPrint(2, "Network", "%s held lines that could not be read; it was written anew without them, with %s",
                   file.constData(), qPrintable(key));
        break;
    case SettingsWrite::Written:
        break;
    }
    return true;
}

} // namespace web
