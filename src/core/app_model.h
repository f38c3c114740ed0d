#pragma once

#include "core/singleton.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <map>
#include <string>

// Named strings shared by the windows (language, series, server addresses, login state) and the application state.
class qAppModel : public Singleton<qAppModel>
{
public:
    enum AppState {
        Idle = 0,
        Upgrading = 1
    };

    // The entry for key, inserted empty when absent. The map lock covers only the lookup; all writers of named
    // strings run on the GUI thread, and map nodes never move, so the reference stays valid.
    QString& value(const std::string& key);

    void setAppState(int state);
    int appState() const;

    // Appends "key=value" to a form body, both UTF-8 and percent-encoded, with "&" in front unless the body is empty.
    void appendFormField(QByteArray& body, const std::string& key);
    void appendFormField(QByteArray& body, const std::string& key, const QString& value);

    // False (after the warning box) when the settings mark the running software version as disabled.
    bool isSoftwareEnabled();
    // Marks the running version disabled (or not) in the settings; false, with a line on standard output, when the
    // settings file could not take it.
    bool setSoftwareDisabled(const QString& version, bool disabled);

    // Writes the named strings as <Veltro><key>value</key>...</Veltro>.
    bool saveXml(const QString& fileName);

private:
    mutable QMutex m_mapLock;
    std::map<std::string, QString> m_strings;
    int m_state = Idle;
    mutable QMutex m_stateLock;
};

// Kept for the web client's failure paths; writes nothing.
void dumpReplyToFile(const QString& text, const QString& fileName);

// The developer options object is never created in this build.
class DebugOptions;
DebugOptions* debugOptionsInstance();
