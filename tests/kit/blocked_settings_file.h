#pragma once

#include <QString>

namespace testkit {

// While it lives, a folder stands where the program's settings file (ZUD/T6.conf in the test's configuration folder)
// belongs, so every write of the settings fails, as on a read-only or full disk; no file is there before or after.
class BlockedSettingsFile
{
public:
    BlockedSettingsFile();
    ~BlockedSettingsFile();
    BlockedSettingsFile(const BlockedSettingsFile&) = delete;
    BlockedSettingsFile& operator=(const BlockedSettingsFile&) = delete;

    // False when the folder could not be made (the test cannot show a failed write).
    bool isBlocked() const { return m_blocked; }
    const QString& path() const { return m_path; }

private:
    QString m_path;
    bool m_blocked = false;
};

} // namespace testkit
