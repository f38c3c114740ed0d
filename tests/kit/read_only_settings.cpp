#include "tests/kit/read_only_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace testkit {

ReadOnlySettings::ReadOnlySettings(const QByteArray& text)
    : m_path(QSettings(QStringLiteral("ZUD"), QStringLiteral("T6")).fileName())
{
    const QString folder = QFileInfo(m_path).path();
    QFile::remove(m_path);
    QFile file(m_path);
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        m_failure = QStringLiteral("cannot write ") + m_path;
        return;
    }
    file.close();
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const auto searchable = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    if (!QFile::setPermissions(m_path, readable) || !QFile::setPermissions(folder, readable | searchable)) {
        m_failure = QStringLiteral("cannot make the settings read-only");
        return;
    }
    m_hold.emplace();
    m_failure = m_hold->failure();
}

ReadOnlySettings::~ReadOnlySettings()
{
    m_hold.reset();
    const QString folder = QFileInfo(m_path).path();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::remove(m_path);
}

QByteArray ReadOnlySettings::text() const
{
    QFile file(m_path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

} // namespace testkit
