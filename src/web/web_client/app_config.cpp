#include "web/web_client/app_config.h"

#include "core/app_dirs.h"
#include "core/app_model.h"
#include "core/global_cfg.h"
#include "link/console_log.h"

#include <QSettings>

namespace web {

namespace {

} // namespace

QString appConfigGroup()
{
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
    settings.endGroup();
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        debugPrint(3, "Network", "Could not write %s to %s", qPrintable(key), qPrintable(settings.fileName()));
        return false;
    }
    return true;
}

} // namespace web
