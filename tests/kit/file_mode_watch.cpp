/*
 * Runs an inotify watch on one folder in a thread that the constructor starts. The thread polls
 * the inotify descriptor together with the read end of a stop pipe, drains every queued event and
 * records each regular file's mode bits under a mutex for looks(). stop() writes one byte into the
 * pipe and joins. The destructor stops before closing the descriptors, since the thread still
 * reads them. When setup fails, failure() says why and no thread starts, so stop() returns at
 * once.
 */
#include "tests/kit/file_mode_watch.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testkit {

FileModeWatch::FileModeWatch(const QString& folder)
    : m_folder(QFile::encodeName(folder).toStdString())
{
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify < 0 || ::pipe2(m_stop, O_CLOEXEC) != 0) {
        m_failure = QStringLiteral("inotify or pipe: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    if (::inotify_add_watch(m_inotify, m_folder.c_str(),
                            IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_ATTRIB) < 0) {
        m_failure = QStringLiteral("watching ") + folder + QStringLiteral(": ") +
                    QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    // Started only after every setup step succeeded, so each failure path leaves the thread
    // unjoinable.
    m_thread = std::thread([this] { run(); });
}

FileModeWatch::~FileModeWatch()
{
    stop();
    for (int fd : {m_inotify, m_stop[0], m_stop[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

void FileModeWatch::stop()
{
    if (!m_thread.joinable())
        return;
    const char byte = 0;
    if (::write(m_stop[1], &byte, 1) != 1)
        return; // cannot happen on a fresh pipe; the thread would never end, so it is not waited for
    m_thread.join();
}

std::vector<FileModeWatch::Look> FileModeWatch::looks() const
{
    std::lock_guard guard(m_lock);
    return m_looks;
}

void FileModeWatch::run()
{
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        pollfd fds[2] = {{m_inotify, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        // An EINTR goes round the loop again; any other poll error ends the thread.
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        long length = 0;
        // The descriptor is non-blocking, so read returns -1 once the queue is empty and the inner
        // loop ends.
        while ((length = ::read(m_inotify, buffer, sizeof buffer)) > 0)
            take(buffer, length);
        // Checked only after draining, so events queued before the stop byte are still recorded.
        if (fds[1].revents != 0)
            return; // the events queued before the stop are taken
    }
}

void FileModeWatch::take(char* buffer, long length)
{
    for (long at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // A record is its header plus len name bytes, padding included; advancing before any check
        // lets skipped records still move on. A len of 0 means the event concerns the folder
        // itself.
        at += long(sizeof(inotify_event)) + long(event->len);
        if (event->len == 0)
            continue;
        const std::string name(event->name);
        struct stat info
        {};
        // lstat does not follow links, so a symlink counts as not regular; a file already removed
        // fails and is passed over.
        if (::lstat((m_folder + '/' + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        std::lock_guard guard(m_lock);
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits, so a st_mode of
        // 0100640 is recorded as 0640.
        m_looks.push_back({name, unsigned(info.st_mode & 07777)});
    }
}

} // namespace testkit
