#pragma once

#include <QString>
#include <QStringList>

// Where the program finds its application files (the language list "config.xml", the translations in "language/",
// the help pages, tips and error texts in "doc/") and where it writes its own files (the downloaded "doc.zip" and the
// documents unpacked from it, "app.conf").
//
// Run from its build folder the files lie beside the executable and the program writes there (and "app.conf" into
// the working folder), as it always did. Installed, they lie in "../share/veltro" from the executable's folder, which
// the program never writes: its files go to the user's data folder, "$XDG_DATA_HOME/veltro" (by default
// "~/.local/share/veltro"). The same holds for a build folder the user cannot write.
namespace appdirs {

struct Folders
{
    QString application; // the application files
    QString writable;    // the files the program writes
    bool installed = false;
};

// The folders for an executable in exeDir, with the user's XDG_DATA_HOME value (may be empty) and home folder.
Folders resolve(const QString& exeDir, const QString& dataHome, const QString& home);

// The folders of this process (from the executable's folder and the environment).
Folders current();
QString applicationFolder();
QString writableFolder();

// The path of "app.conf": in the working folder when run from the build folder, else in the writable folder.
QString appConfigPath();
QString appConfigPath(const Folders& folders);

// The first existing file "doc/<language>/<relative>" in the writable folder, then in the application folder, and
// the same for English ("en_US") after them; empty when there is none.
QString documentPath(const QString& language, const QString& relative);
QString documentPath(const Folders& folders, const QString& language, const QString& relative);

} // namespace appdirs
