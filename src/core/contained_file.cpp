#include "core/contained_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace containedfile {

namespace {

// The program's own resources lie in memory and are no device; their size is known before reading.
bool readResource(const QString& path, qint64 maxBytes, QByteArray& bytes, QString& why)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("missing");
        return false;
    }
    if (file.size() > maxBytes) {
        why = QStringLiteral("over ") + sizeText(maxBytes);
        return false;
    }
    bytes = file.read(maxBytes);
    return true;
}

class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    {
    }
    ~Descriptor() { reset(-1); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// Why name in the folder dir did not open: O_NOFOLLOW reports a link as ELOOP, but with O_DIRECTORY as ENOTDIR, so
// the name itself is looked at.
QString openError(int dir, const QByteArray& name)
{
    struct stat info = {};
    if (::fstatat(dir, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
        return QStringLiteral("a symbolic link");
    return QStringLiteral("missing or unreadable");
}

// Opens path below folder, each part from the folder above it, none followed when it is a link. Non-blocking, so
// that opening a fifo does not wait for a writer.
int openBelow(const QString& folder, const QString& path, QString& why)
{
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    const QString file = QDir::cleanPath(QDir(root).absoluteFilePath(path));
    const QString prefix = root == QLatin1String("/") ? root : root + QLatin1Char('/');
    if (!file.startsWith(prefix) || file.size() == prefix.size()) {
        why = QStringLiteral("outside its folder");
        return -1;
    }
    const QStringList parts = file.mid(prefix.size()).split(QLatin1Char('/'));
    Descriptor dir(::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) {
        why = QStringLiteral("missing or unreadable");
        return -1;
    }
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        const QByteArray name = QFile::encodeName(parts[i]);
        const int next = ::openat(dir.get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            why = openError(dir.get(), name);
            return -1;
        }
        dir.reset(next);
    }
    const QByteArray name = QFile::encodeName(parts.last());
    const int fd = ::openat(dir.get(), name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        why = openError(dir.get(), name);
    return fd;
}

// At most one byte more than allowed: a file that grows while it is read (or, like those under /proc, gives a size
// of 0) is found too large without reading it all.
bool readOpened(int fd, qint64 maxBytes, QByteArray& bytes, QString& why)
{
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = QStringLiteral("not a regular file");
        return false;
    }
    if (info.st_size > maxBytes) {
        why = QStringLiteral("over ") + sizeText(maxBytes);
        return false;
    }
    const qint64 limit = maxBytes + 1;
    bytes.resize(qMin<qint64>(info.st_size + 1, limit));
    qint64 total = 0;
    bool ok = true;
    while (total < limit) {
        if (total == bytes.size())
            bytes.resize(qMin<qint64>(bytes.size() * 2, limit));
        const ssize_t got = ::read(fd, bytes.data() + total, size_t(bytes.size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        total += got;
    }
    bytes.resize(total);
    if (!ok) {
        why = QStringLiteral("unreadable");
        return false;
    }
    if (total > maxBytes) {
        why = QStringLiteral("over ") + sizeText(maxBytes);
        return false;
    }
    return true;
}

} // namespace

QString sizeText(qint64 bytes)
{
    if (bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
    return bytes % 1024 == 0 ? QStringLiteral("%1 KiB").arg(bytes / 1024) : QStringLiteral("%1 bytes").arg(bytes);
}

bool read(const QString& folder, const QString& path, qint64 maxBytes, QByteArray& bytes, QString& why)
{
    bytes.clear();
    if (path.startsWith(QLatin1Char(':')))
        return readResource(path, maxBytes, bytes, why);
    const Descriptor fd(openBelow(folder, path, why));
    if (fd.get() < 0)
        return false;
    // The kind of file is checked on what was opened, not on a name that may change in between.
    if (!readOpened(fd.get(), maxBytes, bytes, why)) {
        bytes.clear();
        return false;
    }
    return true;
}

bool readInOwnFolder(const QString& path, qint64 maxBytes, QByteArray& bytes, QString& why)
{
    return read(QFileInfo(path).absolutePath(), path, maxBytes, bytes, why);
}

} // namespace containedfile
