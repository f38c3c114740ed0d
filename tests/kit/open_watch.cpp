/*
 * Opens a non-blocking inotify descriptor that watches one folder for opens, turns its queued
 * events into file names on demand, and reads the process's peak resident memory from
 * /proc/self/status. The constructor creates the descriptor and the watch, opened() drains the
 * queue, and the destructor closes the descriptor.
 */
#include "tests/kit/open_watch.h"

#include <QFile>

#include <cstring>

#include <sys/inotify.h>
#include <unistd.h>

namespace testkit {

OpenWatch::OpenWatch(const QString& folder)
    : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_fd >= 0)
        m_watch = ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN);
}

OpenWatch::~OpenWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QStringList OpenWatch::opened()
{
    QStringList names;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        // Without a descriptor, or once nothing is queued (the non-blocking read fails), the names
        // gathered so far are returned.
        const ssize_t got = m_fd < 0 ? -1 : ::read(m_fd, buffer, sizeof buffer);
        if (got <= 0)
            return names;
        for (ssize_t at = 0; at < got;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            if ((event.mask & IN_OPEN) != 0 && event.len > 0)
                names.append(QFile::decodeName(buffer + at + sizeof event));
            // Each event is its fixed header followed by len bytes of name, so the next event
            // starts after both.
            at += ssize_t(sizeof event) + event.len;
        }
    }
}

long peakResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace testkit
