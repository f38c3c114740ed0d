/*
 * Puts a folder at the settings file's path while the object lives, so writes there fail, and
 * removes that folder when it is destroyed.
 */
#include "tests/kit/blocked_settings_file.h"

#include <QDir>
#include <QFile>
#include <QSettings>

namespace testkit {

BlockedSettingsFile::BlockedSettingsFile()
    : m_path(QSettings(QStringLiteral("ZUD"), QStringLiteral("T6")).fileName())
{
    QFile::remove(m_path);
    m_blocked = QDir().mkpath(m_path);
}

BlockedSettingsFile::~BlockedSettingsFile()
{
    QDir(m_path).removeRecursively();
}

} // namespace testkit
