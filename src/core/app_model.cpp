/*
 * Keeps named strings in a map and an application state, each behind its own mutex so that state
 * reads never wait on the map. value inserts an empty entry for an unknown key. The same
 * "software" entry names the settings key that isSoftwareEnabled reads and setSoftwareDisabled
 * writes. saveXml writes the whole map under the map lock through a QSaveFile.
 */
#include "core/app_model.h"

#include "core/global_cfg.h"
#include "core/prompt.h"
#include "core/settings_write.h"

#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QXmlStreamWriter>

namespace {
// Creates the model before main, first of the static objects that need it.
[[maybe_unused]] const bool s_created = (qAppModel::instance(), true);
} // namespace

// operator[] inserts an empty QString for a missing key, so even a plain read adds an entry that
// saveXml later writes.
QString& qAppModel::value(const std::string& key)
{
    QMutexLocker lock(&m_mapLock);
    return m_strings[key];
}

void qAppModel::setAppState(int state)
{
    QMutexLocker lock(&m_stateLock);
    m_state = state;
}

int qAppModel::appState() const
{
    QMutexLocker lock(&m_stateLock);
    return m_state;
}

void qAppModel::appendFormField(QByteArray& body, const std::string& key)
{
    appendFormField(body, key, value(key));
}

void qAppModel::appendFormField(QByteArray& body, const std::string& key, const QString& fieldValue)
{
    if (!body.isEmpty())
        body.append('&');
    // Example: key "a b" with value "é" appends "a%20b=%C3%A9".
    body.append(QByteArray::fromStdString(key).toPercentEncoding());
    body.append('=');
    body.append(fieldValue.toUtf8().toPercentEncoding());
}

bool qAppModel::isSoftwareEnabled()
{
    QSettings settings(QStringLiteral("ZUD"), GlobalCfg::instance()->settingsApp);
    const QString key = value("software");
    // The software counts as enabled, without any box, when the "software" entry is empty, when
    // settings lack that key, or when its value is anything but 1.
    if (key.isEmpty() || !settings.contains(key) || settings.value(key).toInt() != 1)
        return true;
    prompt::show(prompt::Icon::Warning, nullptr, QObject::tr("Warning"),
                 QObject::tr("Current version of application has been disabled,Please download the latest version!"));
    return false;
}

bool qAppModel::setSoftwareDisabled(const QString& /*version*/, bool disabled)
{
    QSettings settings(QStringLiteral("ZUD"), GlobalCfg::instance()->settingsApp);
    // The version argument is ignored; the key is the "software" entry's value, and 1 means
    // disabled.
    settings.setValue(value("software"), disabled ? 1 : 0);
    return writeSettingsOrSay(settings, disabled ? "the next start does not know this version is disabled"
                                                 : "the version's mark is not changed");
}

bool qAppModel::saveXml(const QString& fileName)
{
    // QSaveFile writes to a temporary file and replaces fileName only on commit, so an early false
    // return or an XML error leaves the old file untouched.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Veltro"));
    {
        // The map lock is held while the file is written, so a value() call on another thread
        // waits until the map has been written out.
        QMutexLocker lock(&m_mapLock);
        for (const auto& [key, text] : m_strings)
            xml.writeTextElement(QString::fromStdString(key), text);
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return !xml.hasError() && file.commit();
}

// Both arguments are ignored.
void dumpReplyToFile(const QString&, const QString&) {}

DebugOptions* debugOptionsInstance()
{
    return nullptr;
}
