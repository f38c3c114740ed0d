#include "remembered_login.h"

#include "core/app_model.h"
#include "core/global_cfg.h"

#include <QCryptographicHash>
#include <QSettings>

namespace gallery {

std::function<void()> useServiceWithRememberedLogin(const QString& configUrl, const QString& email,
                                                    const QString& password)
{
    return [configUrl, email, password] {
        qAppModel::instance()->value("request_xml_url") = configUrl;
        QSettings settings(QStringLiteral("ZUD"), GlobalCfg::instance()->settingsApp);
        settings.setValue(QStringLiteral("E-mail"), email);
        settings.setValue(
            QStringLiteral("Password"),
            QString::fromLatin1(QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex()));
        settings.setValue(QStringLiteral("remember"), 1);
        settings.sync();
    };
}

} // namespace gallery
