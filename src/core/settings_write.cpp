#include "core/settings_write.h"

#include <QFile>
#include <QSettings>

#include <cstdio>

#include <sys/stat.h>

namespace {

struct FileIdentity
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
};

FileIdentity identityOf(const QString& path)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, info.st_dev, info.st_ino, info.st_mtim};
}

// QSettings writes a temporary file and renames it over the old one, so a write shows as another inode (or, should
// it ever write in place, another modification time).
bool replaced(const FileIdentity& before, const FileIdentity& after)
{
    if (!after.exists)
        return false;
    if (!before.exists)
        return true;
    return after.device != before.device || after.inode != before.inode ||
           after.modified.tv_sec != before.modified.tv_sec || after.modified.tv_nsec != before.modified.tv_nsec;
}

} // namespace

SettingsWrite writeSettings(QSettings& settings)
{
    const QString path = settings.fileName();
    const FileIdentity before = identityOf(path);
    settings.sync();
    switch (settings.status()) {
    case QSettings::NoError:
        return SettingsWrite::Written;
    case QSettings::FormatError:
        // Set while reading the damaged file; a failed write after it leaves the status as it is.
        return replaced(before, identityOf(path)) ? SettingsWrite::WrittenOverDamage : SettingsWrite::NotWritten;
    case QSettings::AccessError:
        break;
    }
    return SettingsWrite::NotWritten;
}

bool writeSettingsOrSay(QSettings& settings, const char* lost)
{
    const QByteArray file = QFile::encodeName(settings.fileName());
    switch (writeSettings(settings)) {
    case SettingsWrite::NotWritten:
        std::printf("Error:could not write the settings file %s: %s\n", file.constData(), lost);
        std::fflush(stdout);
        return false;
    case SettingsWrite::WrittenOverDamage:
        std::printf("The settings file %s held lines that could not be read; it was written anew without them\n",
                    file.constData());
        std::fflush(stdout);
        break;
    case SettingsWrite::Written:
        break;
    }
    return true;
}
