#include "ui/doc_file.h"

#include "core/app_dirs.h"
#include "link/console_log.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace docfile {

namespace {

QString sizeText(qint64 bytes)
{
    if (bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024));
    return bytes % 1024 == 0 ? QStringLiteral("%1 KiB").arg(bytes / 1024) : QStringLiteral("%1 bytes").arg(bytes);
}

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

} // namespace

bool read(const QString& path, qint64 maxBytes, QByteArray& bytes, QString& why)
{
    bytes.clear();
    if (path.startsWith(QLatin1Char(':')))
        return readResource(path, maxBytes, bytes, why);
    // Non-blocking, so that opening a fifo does not wait for a writer; the kind of file is checked on what was
    // opened, not on a name that may change in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        why = QStringLiteral("missing or unreadable");
        return false;
    }
    struct stat info = {};
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok || !S_ISREG(info.st_mode)) {
        why = QStringLiteral("not a regular file");
        ok = false;
    } else if (info.st_size > maxBytes) {
        why = QStringLiteral("over ") + sizeText(maxBytes);
        ok = false;
    } else {
        // At most one byte more than allowed: a file that grows while it is read (or, like those under /proc,
        // gives a size of 0) is found too large without reading it all.
        const qint64 limit = maxBytes + 1;
        bytes.resize(qMin<qint64>(info.st_size + 1, limit));
        qint64 total = 0;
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
        } else if (total > maxBytes) {
            why = QStringLiteral("over ") + sizeText(maxBytes);
            ok = false;
        }
    }
    ::close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

bool readOrLog(const QString& path, qint64 maxBytes, const char* what, QByteArray& bytes)
{
    QString why;
    if (read(path, maxBytes, bytes, why))
        return true;
    debugPrint(3, "Help", "%s not shown (%s): %s", what, why.toUtf8().constData(), QFile::encodeName(path).constData());
    return false;
}

QStringList folders()
{
    const appdirs::Folders dirs = appdirs::current();
    QStringList found;
    for (const QString& root : {dirs.writable, dirs.application}) {
        const QString doc = QFileInfo(root + QStringLiteral("/doc")).canonicalFilePath();
        if (!doc.isEmpty() && !found.contains(doc))
            found.append(doc);
    }
    return found;
}

QString folderHolding(const QStringList& folders, const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return QString();
    for (const QString& folder : folders) {
        if (!folder.isEmpty() && canonical.startsWith(folder + QLatin1Char('/')))
            return folder;
    }
    return QString();
}

} // namespace docfile
