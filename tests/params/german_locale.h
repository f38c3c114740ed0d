#pragma once

#include <QDir>
#include <QProcess>
#include <QString>

#include <clocale>
#include <cstdlib>

namespace paramskit {

// Switches the C library to a German locale (decimal comma), building it in a temporary folder when the system has
// none. False when neither works.
inline bool useGermanLocale()
{
    if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
        return true;
    const QString dir = QDir::temp().filePath(QStringLiteral("locales"));
    QDir().mkpath(dir);
    QProcess::execute(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                                    QStringLiteral("UTF-8"), dir + QStringLiteral("/de_DE.UTF-8")});
    setenv("LOCPATH", dir.toLocal8Bit().constData(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

} // namespace paramskit
