#include "tests/kit/read_only_settings.h"

#include <QDateTime>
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
    // QSettings keeps the file it read in the process and reads it again only when its size or time changed, and a
    // test's earlier rig left a change it could not write, which the QSettings above has just written: a file of the
    // same size written within the same millisecond was not read. A time of its own makes it read for certain.
    static qint64 written = 0;
    const QDateTime time = QDateTime::fromSecsSinceEpoch(1000000000 + ++written, Qt::UTC);
    if (!QDir().mkpath(folder) || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size() ||
        !file.flush() || !file.setFileTime(time, QFileDevice::FileModificationTime)) {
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
