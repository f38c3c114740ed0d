#include "app/udev_rule.h"

#include "app/install_paths.h"
#include "core/app_dirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace udevrule {

QStringList installedPaths()
{
    const QString name = QString::fromLatin1(kFileName);
    QStringList paths;
    for (const char* folder : {"/usr/lib/udev/rules.d", "/lib/udev/rules.d", "/etc/udev/rules.d"})
        paths << QString::fromLatin1(folder) + QLatin1Char('/') + name;
    const QString rulesDir = QString::fromUtf8(installpaths::kUdevRulesDir);
    const QString relative = rulesDir + QLatin1Char('/') + name;
    paths << QDir::cleanPath(QString::fromUtf8(installpaths::kPrefix) + QLatin1Char('/') + relative);
    // Installed under another prefix than configured (cmake --install --prefix): the executable's own.
    if (QCoreApplication::instance() != nullptr && appdirs::current().installed)
        paths << QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../") + relative);
    paths.removeDuplicates();
    return paths;
}

bool isInstalled(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (QFileInfo(path).isFile())
            return true;
    }
    return false;
}

} // namespace udevrule
