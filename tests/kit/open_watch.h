#pragma once

#include <QString>
#include <QStringList>

namespace testkit {

// Notes every file opened in a folder (not below it) while it lives, by this process or any other (inotify): the
// proof that a page named a file there and nothing read it. The kernel queues the note as the file is opened, so
// opened() after the act sees it without waiting.
class OpenWatch
{
public:
    explicit OpenWatch(const QString& folder);
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool isWatching() const { return m_watch >= 0; }
    // The names of the files opened since the watch began (or since the last call).
    QStringList opened();

private:
    int m_fd = -1;
    int m_watch = -1;
};

// The process's peak resident memory so far (VmHWM) in kilobytes, or -1 where the system does not say.
long peakResidentKilobytes();

} // namespace testkit
