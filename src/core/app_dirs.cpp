/*
 * Works out where the application files lie and where the program writes, from the executable's
 * folder, XDG_DATA_HOME and the home folder. resolve depends only on its arguments, so tests can
 * call it; current() reads the executable path and the environment again on every call, and so
 * does every wrapper that uses it. appConfigPath and documentPath derive paths from a Folders
 * value. When both folders are the same, the config path is a bare name, which resolves against
 * the working folder.
 */
#include "core/app_dirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace appdirs {

namespace {

const QString kListFile = QStringLiteral("config.xml");
const QString kInstalledFolder = QStringLiteral("../share/veltro");
const QString kOwnFolder = QStringLiteral("veltro");
const QString kEnglish = QStringLiteral("en_US");

QString userDataFolder(const QString& dataHome, const QString& home)
{
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    const QString base = !dataHome.isEmpty() && QDir::isAbsolutePath(dataHome)
                             ? dataHome
                             : QDir(home).filePath(QStringLiteral(".local/share"));
    // Example: with dataHome empty or a relative "data" and home "/home/u", this gives
    // "/home/u/.local/share/veltro".
    return QDir::cleanPath(QDir(base).filePath(kOwnFolder));
}

} // namespace

Folders resolve(const QString& exeDir, const QString& dataHome, const QString& home)
{
    Folders folders;
    const QString installed = QDir::cleanPath(QDir(exeDir).filePath(kInstalledFolder));
    // The build folder has the list beside the program; an installed program has it only in the share folder.
    if (!QFile::exists(QDir(exeDir).filePath(kListFile)) && QFile::exists(QDir(installed).filePath(kListFile))) {
        folders.application = installed;
        folders.installed = true;
    } else {
        folders.application = QDir::cleanPath(exeDir);
    }
    // The user data folder is taken when installed or when the application folder is not writable;
    // otherwise the program writes beside its files.
    folders.writable = folders.installed || !QFileInfo(folders.application).isWritable()
                           ? userDataFolder(dataHome, home)
                           : folders.application;
    return folders;
}

Folders current()
{
    return resolve(QCoreApplication::applicationDirPath(), qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath());
}

QString applicationFolder()
{
    return current().application;
}

QString writableFolder()
{
    return current().writable;
}

QString appConfigPath()
{
    return appConfigPath(current());
}

QString appConfigPath(const Folders& folders)
{
    const QString name = QStringLiteral("app.conf");
    // A bare name is relative to the working folder, not to the application folder.
    return folders.writable == folders.application ? name : QDir(folders.writable).filePath(name);
}

QString documentPath(const Folders& folders, const QString& language, const QString& relative)
{
    QStringList roots{folders.writable};
    // When the two folders are the same, each file is looked for only once.
    if (folders.application != folders.writable)
        roots.append(folders.application);
    QStringList languages{language};
    // Asking for "en_US" searches one language only.
    if (language != kEnglish)
        languages.append(kEnglish);
    for (const QString& lang : languages) {
        for (const QString& root : roots) {
            const QString path = root + QStringLiteral("/doc/") + lang + QLatin1Char('/') + relative;
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    // A null QString is returned when no candidate is a regular file.
    return QString();
}

QString documentPath(const QString& language, const QString& relative)
{
    return documentPath(current(), language, relative);
}

} // namespace appdirs
