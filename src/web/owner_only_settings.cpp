#include "web/owner_only_settings.h"

#include "core/settings_write.h"
#include "link/console_log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                             QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// QSettings gives the file it writes the old file's mode (a file it creates gets 0644) before the first byte goes in,
// so the file is made owner-only first: an existing one changed, a missing one created empty.
bool makeOwnerOnly(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.isFile() && QFile::setPermissions(path, kOwnerOnly);
    QDir().mkpath(info.absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly);
}

} // namespace

OwnerOnlySync syncOwnerOnly(QSettings& settings)
{
    const QString path = settings.fileName();
    const QByteArray name = QFile::encodeName(path);
    const bool ownerOnlyFirst = makeOwnerOnly(path);
    switch (writeSettings(settings)) {
    case SettingsWrite::NotWritten:
        debugPrint(3, "Login", "Could not write the settings file %s", name.constData());
        return OwnerOnlySync::NotWritten;
    case SettingsWrite::WrittenOverDamage:
        debugPrint(2, "Login",
                   "The settings file %s held lines that could not be read; it was written anew without them",
                   name.constData());
        break;
    case SettingsWrite::Written:
        break;
    }
    if (!(QFileInfo(path).permissions() & kOthers))
        return OwnerOnlySync::OwnerOnly;
    // Only when the file could not be made owner-only before (another user's file, replaced by the write).
    const bool changed = QFile::setPermissions(path, kOwnerOnly);
    debugPrint(3, "Login", "The settings file %s was written readable by others%s; %s", name.constData(),
               ownerOnlyFirst ? "" : " (its mode could not be changed before)",
               changed ? "it is owner-only now" : "it could not be made owner-only");
    return changed ? OwnerOnlySync::OwnerOnly : OwnerOnlySync::ReadableByOthers;
}
