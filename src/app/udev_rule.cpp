#include "app/udev_rule.h"

#include <QFile>

#include <sys/stat.h>

namespace udevrule {

QStringList installedPaths(const QString& root)
{
    const QString name = QString::fromLatin1(kFileName);
    QStringList paths;
    // Debian 12's udev reads /usr/local/lib too, where "cmake --install" puts the rule with the default prefix.
    for (const char* folder : {"/etc/udev/rules.d", "/run/udev/rules.d", "/usr/local/lib/udev/rules.d",
                               "/usr/lib/udev/rules.d", "/lib/udev/rules.d"})
        paths << root + QString::fromLatin1(folder) + QLatin1Char('/') + name;
    return paths;
}

bool isInstalled(const QStringList& paths)
{
    for (const QString& path : paths) {
        struct stat info
        {};
        // Through a link, as udev reads it: a masking link shows as the null device.
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        if (S_ISCHR(info.st_mode))
            return false;
        if (S_ISREG(info.st_mode))
            return info.st_size > 0;
        // A folder by the rule's name is no rule; udev passes over it.
    }
    return false;
}

} // namespace udevrule
