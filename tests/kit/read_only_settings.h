#pragma once

#include "tests/kit/file_modes_hold.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace testkit {

// While it lives, the program's settings folder (ZUD in the test's configuration folder) and its file T6.conf are
// read-only, as on a home mounted read-only: the file holds the text given, and every write of the settings from the
// thread that made this fails (a root process gives up its override of file modes meanwhile, see FileModesHold).
// Afterwards both are the user's again and the file is gone.
class ReadOnlySettings
{
public:
    explicit ReadOnlySettings(const QByteArray& text);
    ~ReadOnlySettings();
    ReadOnlySettings(const ReadOnlySettings&) = delete;
    ReadOnlySettings& operator=(const ReadOnlySettings&) = delete;

    // Empty when writes now fail; else why not (the test cannot show a failed write and skips).
    const QString& failure() const { return m_failure; }
    const QString& path() const { return m_path; }
    // The file as it is on disk.
    QByteArray text() const;

private:
    QString m_path;
    QString m_failure;
    std::optional<FileModesHold> m_hold;
};

} // namespace testkit
