/*
 * Gives the gallery a member account on the local web service, plus shell options that point the
 * program at that service. The same options store the member's login in the settings as
 * remembered, in the step the shell runs before its finder.
 */
#include "remembered_login.h"

#include "core/app_model.h"
#include "core/global_cfg.h"
#include "sim/web/web_service.h"

#include <QCryptographicHash>
#include <QSettings>

namespace gallery {

namespace {

const QString kEmail = QStringLiteral("pilot@veltro.test");
const QString kPassword = QStringLiteral("veltro");

} // namespace

void addMember(websim::WebService& service)
{
    service.addAccount(kEmail, kPassword);
}

ShellOptions loggedInShellOptions(const websim::WebService& service, const QString& lockPath)
{
    ShellOptions options;
    options.lockPath = lockPath;
    // The configuration URL is captured as a string when the options are built, so the hook reads
    // no service state later.
    options.beforeFinder = [configUrl = service.configUrl().toString()] {
        qAppModel::instance()->value("request_xml_url") = configUrl;
        QSettings settings(QStringLiteral("ZUD"), GlobalCfg::instance()->settingsApp);
        settings.setValue(QStringLiteral("E-mail"), kEmail);
        // The password is stored as the hex MD5 of its UTF-8 bytes, not as plain text.
        settings.setValue(
            QStringLiteral("Password"),
            QString::fromLatin1(QCryptographicHash::hash(kPassword.toUtf8(), QCryptographicHash::Md5).toHex()));
        settings.setValue(QStringLiteral("remember"), 1);
        settings.sync();
    };
    return options;
}

} // namespace gallery
