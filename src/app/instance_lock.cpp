/*
 * Takes a per-machine lock with flock on a file in the temporary folder and keeps its descriptor
 * open for the object's life. The destructor's close drops the lock.
 */
#include "app/instance_lock.h"

#include "link/console_log.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString InstanceLock::defaultPath()
{
    return QDir::tempPath() + QStringLiteral("/ZUD-Veltro.lock");
}

InstanceLock::InstanceLock(QString path)
    : m_path(std::move(path))
{
}

InstanceLock::~InstanceLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

bool InstanceLock::acquire()
{
    if (m_fd >= 0)
        return true;
    const QByteArray path = QFile::encodeName(m_path);
    // Read-only is enough for flock, so a lock file left by another user still works; it is never written.
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    // Only a missing file is created. Any other open failure, such as a symbolic link refused by
    // O_NOFOLLOW, falls through to the log.
    if (fd < 0 && errno == ENOENT)
        fd = ::open(path.constData(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        debugPrint(3, "Startup", "Cannot open the lock file %s: %s", path.constData(), std::strerror(errno));
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        // Only a lock held elsewhere reports false; other flock failures let the program run
        // without the guard.
        if (error == EWOULDBLOCK)
            return false;
        debugPrint(3, "Startup", "Cannot lock %s: %s", path.constData(), std::strerror(error));
        return true;
    }
    m_fd = fd;
    return true;
}
