#include "web/web_client/doc_archive.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>  // renameat2
#include <cstdlib> // mkdtemp
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unzip.h>

namespace web {

namespace {

constexpr int kCopyBufferBytes = 8192;
// The new folder's name beside "doc"; mkdtemp puts six letters or digits in place of the X's.
const QString kStagePrefix = QStringLiteral(".doc-unpacking-");
const QString kStageTemplate = QStringLiteral(".doc-unpacking-XXXXXX");
// In the new folder: locked (flock) by the unpacking for as long as it runs, and by a start-up that removes the folder.
// The single-instance lock does not keep another instance away (it lies in the temporary folder, which TMPDIR
// chooses), this one lies in the folder that is cleaned.
const QString kStageLock = QStringLiteral("unpacking.lock");
// A start-up of another instance may take a new folder between its making and its locking; a fresh one is made then.
constexpr int kStageAttempts = 8;

struct ArchiveCloser
{
    void operator()(void* archive) const { unzClose(archive); }
};
using Archive = std::unique_ptr<void, ArchiveCloser>;

void print(const char* format, const QByteArray& text)
{
    std::printf(format, text.constData());
    std::fflush(stdout);
}

void printCode(const char* format, int code)
{
    std::printf(format, code);
    std::fflush(stdout);
}

QByteArray withSlashes(QByteArray name)
{
    return name.replace('\\', '/');
}

struct Entry
{
    QByteArray name; // "/" between parts
    unz_file_info64 info{};
};

// How far the unpacking came, and whether the caller stopped it.
struct Progress
{
    const std::atomic<bool>* cancel = nullptr;
    qint64 unpacked = 0;

    bool cancelled() const { return cancel != nullptr && cancel->load(); }
};

// The current entry's name and information; false (with the error line) when they cannot be read or the name does
// not fit its buffer.
bool readEntry(unzFile archive, Entry& entry)
{
    char name[kMaxEntryNameBytes + 1] = {};
    const int error = unzGetCurrentFileInfo64(archive, &entry.info, name, sizeof name, nullptr, 0, nullptr, 0);
    if (error != UNZ_OK) {
        printCode("error %d with zipfile in unzGetCurrentFileInfo\n", error);
        return false;
    }
    if (entry.info.size_filename > kMaxEntryNameBytes || qstrlen(name) != entry.info.size_filename) {
        std::printf("entry name too long or broken (%lu bytes)\n", entry.info.size_filename);
        std::fflush(stdout);
        return false;
    }
    entry.name = withSlashes(QByteArray(name));
    return true;
}

// The canonical form of a path that may not exist yet: its deepest existing ancestor resolved, the rest appended.
QString resolvedPath(const QString& path)
{
    QString existing = QDir::cleanPath(path);
    QString rest;
    while (!QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return {};
        rest = existing.mid(slash) + rest;
        existing.truncate(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return canonical.isEmpty() ? QString() : canonical + rest;
}

bool liesBelow(const QString& root, const QString& path)
{
    const QString resolved = resolvedPath(path);
    return !resolved.isEmpty() && resolved.startsWith(root + QLatin1Char('/'));
}

// Every entry's name is checked, and the entries counted and their sizes summed, before anything is written.
int checkEntries(unzFile archive)
{
    unz_global_info64 global{};
    int error = unzGetGlobalInfo64(archive, &global);
    if (error != UNZ_OK) {
        printCode("error %d with zipfile in unzGetGlobalInfo \n", error);
        return UnpackEntryFailed;
    }
    if (global.number_entry > ZPOS64_T(kMaxEntries)) {
        std::printf("archive holds %llu entries, more than %d\n", static_cast<unsigned long long>(global.number_entry),
                    kMaxEntries);
        std::fflush(stdout);
        return UnpackTooManyEntries;
    }
    qint64 total = 0;
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        error = i == 0 ? unzGoToFirstFile(archive) : unzGoToNextFile(archive);
        if (error != UNZ_OK) {
            printCode("error %d with zipfile in unzGoToNextFile\n", error);
            return UnpackEntryFailed;
        }
        Entry entry;
        if (!readEntry(archive, entry))
            return UnpackRefused;
        if (!isAcceptedEntryName(entry.name)) {
            print("refused archive entry: %s\n", entry.name.toPercentEncoding("/._-"));
            return UnpackRefused;
        }
        total += static_cast<qint64>(std::min<ZPOS64_T>(entry.info.uncompressed_size, kMaxUnpackedBytes + 1));
        if (total > kMaxUnpackedBytes) {
            std::printf("archive unpacks to more than %lld bytes\n", kMaxUnpackedBytes);
            std::fflush(stdout);
            return UnpackTooLarge;
        }
    }
    return UnpackOk;
}

QDateTime dosDateTime(unsigned long dos)
{
    const unsigned date = static_cast<unsigned>(dos >> 16);
    const unsigned time = static_cast<unsigned>(dos & 0xFFFF);
    return QDateTime(
        QDate(static_cast<int>(1980 + (date >> 9)), static_cast<int>((date >> 5) & 0x0F),
              static_cast<int>(date & 0x1F)),
        QTime(static_cast<int>(time >> 11), static_cast<int>((time >> 5) & 0x3F), static_cast<int>((time & 0x1F) * 2)),
        Qt::LocalTime);
}

void setFileDate(const QString& path, unsigned long dos)
{
    const QDateTime when = dosDateTime(dos);
    QFile file(path);
    if (!when.isValid() || !file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) ||
        !file.setFileTime(when, QFileDevice::FileModificationTime))
        print("could not set the time of %s\n", QFile::encodeName(path));
}

// Copies the open entry into the file; the error code of the copy (0 on success). The entry must give exactly
// its announced size: minizip checks the CRC only once that many bytes were read, so a stream that ends early would
// otherwise pass as whole.
int copyEntry(unzFile archive, const Entry& entry, QFile& out, Progress& progress)
{
    char buffer[kCopyBufferBytes];
    ZPOS64_T copied = 0;
    for (;;) {
        if (progress.cancelled())
            return UNZ_INTERNALERROR;
        const int read = unzReadCurrentFile(archive, buffer, sizeof buffer);
        if (read < 0) {
            printCode("error %d with zipfile in unzReadCurrentFile\n", read);
            return read;
        }
        if (read == 0) {
            if (copied == entry.info.uncompressed_size)
                return UNZ_OK;
            print("entry %s ends before its announced size\n", entry.name.toPercentEncoding("/._-"));
            return UNZ_BADZIPFILE;
        }
        copied += static_cast<ZPOS64_T>(read);
        progress.unpacked += read;
        if (progress.unpacked > kMaxUnpackedBytes) {
            std::printf("archive unpacks to more than %lld bytes\n", kMaxUnpackedBytes);
            std::fflush(stdout);
            return UNZ_INTERNALERROR;
        }
        if (out.write(buffer, read) != read) {
            std::printf("error in writing extracted file\n");
            std::fflush(stdout);
            return UNZ_ERRNO;
        }
    }
}

// Makes the folders of relative below root, one by one, never root itself: a new folder that vanished meanwhile is
// not made again (with what it held gone, the documents would be the archive's alone).
bool makeFoldersBelow(const QString& root, const QString& relative)
{
    QString path = root;
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0 && errno != EEXIST) {
            print("couldn't create directory %s\n", QFile::encodeName(path));
            return false;
        }
    }
    return true;
}

QString parentOf(const QString& relative)
{
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : relative.left(slash);
}

int extractFile(unzFile archive, const Entry& entry, const QString& root, const QString& relative, Progress& progress)
{
    if (!makeFoldersBelow(root, parentOf(relative)))
        return UNZ_ERRNO;
    const QString path = root + QLatin1Char('/') + relative;
    int error = unzOpenCurrentFilePassword(archive, nullptr);
    if (error != UNZ_OK) {
        printCode("error %d with zipfile in unzOpenCurrentFilePassword\n", error);
        return error;
    }
    // Written in the new folder, which goes whole when anything fails: no file of its own to commit, and one sync
    // for all of them before the swap. What the copy of "doc" holds at the path (its own copy of a file, or a link)
    // is replaced, never written through.
    ::unlink(QFile::encodeName(path).constData());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        print("error opening %s\n", QFile::encodeName(path));
        unzCloseCurrentFile(archive);
        return UNZ_ERRNO;
    }
    print(" extracting: %s\n", entry.name);
    error = copyEntry(archive, entry, out, progress);
    // The close checks the CRC.
    const int closed = unzCloseCurrentFile(archive);
    if (error == UNZ_OK && closed != UNZ_OK) {
        printCode("error %d with zipfile in unzCloseCurrentFile\n", closed);
        error = closed;
    }
    if (error != UNZ_OK)
        return error;
    if (!out.flush()) {
        print("error in writing extracted file %s\n", QFile::encodeName(path));
        return UNZ_ERRNO;
    }
    out.close();
    setFileDate(path, entry.info.dosDate);
    return UNZ_OK;
}

int extractEntries(unzFile archive, const QString& root, Progress& progress)
{
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK)
        return UnpackEntryFailed;
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        if (progress.cancelled())
            return UnpackCancelled;
        const int moved = i == 0 ? unzGoToFirstFile(archive) : unzGoToNextFile(archive);
        Entry entry;
        if (moved != UNZ_OK || !readEntry(archive, entry))
            return UnpackEntryFailed;
        const QString relative = QString::fromLocal8Bit(entry.name);
        // The new folder holds no link the archive made, but the copy of "doc" keeps those that were there: an
        // entry through one is refused.
        if (!liesBelow(root, root + QLatin1Char('/') + relative)) {
            print("refused archive entry: %s\n", entry.name.toPercentEncoding("/._-"));
            return UnpackRefused;
        }
        if (entry.name.endsWith('/')) {
            print("creating directory: %s\n", entry.name);
            if (!makeFoldersBelow(root, relative))
                return UnpackEntryFailed;
            continue;
        }
        if (extractFile(archive, entry, root, relative, progress) != UNZ_OK) {
            if (progress.cancelled())
                return UnpackCancelled;
            return progress.unpacked > kMaxUnpackedBytes ? UnpackTooLarge : UnpackEntryFailed;
        }
    }
    return UnpackOk;
}

// Copies the folder from into to (made here), as it is: folders, files with their times and links as links. Whatever
// else lies there (a fifo, a socket) is left out, with a line.
bool copyTree(const QString& from, const QString& to)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path source(QFile::encodeName(from).toStdString());
    const fs::path target(QFile::encodeName(to).toStdString());
    fs::create_directory(target, source, error);
    for (fs::recursive_directory_iterator it(source, error), end; !error && it != end; it.increment(error)) {
        const fs::path copy = target / it->path().lexically_relative(source);
        const fs::file_status status = it->symlink_status(error);
        if (error)
            break;
        if (fs::is_symlink(status)) {
            fs::copy_symlink(it->path(), copy, error);
        } else if (fs::is_directory(status)) {
            fs::create_directory(copy, it->path(), error);
        } else if (fs::is_regular_file(status)) {
            fs::copy_file(it->path(), copy, error);
            const fs::file_time_type modified = error ? fs::file_time_type() : fs::last_write_time(it->path(), error);
            if (!error)
                fs::last_write_time(copy, modified, error);
        } else {
            print("left out of the new documents (not a file): %s\n", QByteArray::fromStdString(it->path().string()));
        }
    }
    if (error) {
        std::printf("cannot copy the documents: %s\n", error.message().c_str());
        std::fflush(stdout);
        return false;
    }
    return true;
}

// Puts the folder fresh in the place of current (which may not exist): exchanged in one step where the file system
// can, so that current never goes missing; what was there ends up beside fresh, to go with it.
bool swapIn(const QString& fresh, const QString& current)
{
    const QByteArray from = QFile::encodeName(fresh);
    const QByteArray to = QFile::encodeName(current);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) == 0)
        return true;
    const int error = errno;
    if (error == ENOENT && !QFileInfo::exists(current) && !QFileInfo(current).isSymLink()) {
        if (::rename(from.constData(), to.constData()) == 0)
            return true;
    } else if (error == EINVAL || error == ENOSYS) {
        // No exchange on this file system: two renames, the old folder moved aside (beside fresh, and removed with
        // it) first, and back when the second fails.
        const QByteArray aside = from + ".old";
        if (::rename(to.constData(), aside.constData()) == 0) {
            if (::rename(from.constData(), to.constData()) == 0)
                return true;
            ::rename(aside.constData(), to.constData());
        }
    }
    print("cannot put the new documents in place of %s\n", to);
    return false;
}

using FileStatus = struct stat;

bool sameFile(const FileStatus& a, const FileStatus& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The new folder of one unpacking, beside "doc": made and locked here, removed with everything in it when this goes,
// unless it is no longer the folder made (then it is another's and stays).
class Stage
{
public:
    Stage() = default;
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    ~Stage()
    {
        if (m_lock < 0)
            return;
        if (isStillOurs()) {
            std::error_code error;
            std::filesystem::remove_all(QFile::encodeName(m_path).toStdString(), error);
        }
        ::close(m_lock);
    }

    bool make(const QString& root)
    {
        for (int attempt = 0; attempt < kStageAttempts; ++attempt) {
            QByteArray name = QFile::encodeName(root + QLatin1Char('/') + kStageTemplate);
            if (::mkdtemp(name.data()) == nullptr)
                return false;
            const QByteArray lockPath = name + '/' + QFile::encodeName(kStageLock);
            // Made here, not found: a start-up that made the lock file first is removing the folder.
            const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (lock < 0) {
                const int why = errno;
                if (why == EEXIST || why == ENOENT)
                    continue;
                // Else nothing removes it before the next start; a start-up that has put its lock in it removes it.
                ::rmdir(name.constData());
                print("cannot make the lock of the new folder for the documents: %s\n", QByteArray(std::strerror(why)));
                return false;
            }
            // A start-up that took the lock first has removed the folder by the time it lets go.
            int locked = 0;
            while ((locked = ::flock(lock, LOCK_EX)) != 0 && errno == EINTR) {}
            if (locked != 0) {
                const int why = errno;
                ::unlink(lockPath.constData());
                ::rmdir(name.constData());
                ::close(lock);
                print("cannot lock the new folder for the documents: %s\n", QByteArray(std::strerror(why)));
                return false;
            }
            FileStatus folder{};
            if (::lstat(name.constData(), &folder) != 0) {
                ::close(lock);
                continue;
            }
            m_lock = lock;
            m_path = QFile::decodeName(name);
            m_folder = folder;
            if (isStillOurs())
                return true;
            ::close(m_lock);
            m_lock = -1;
        }
        print("no new folder for the documents stayed in %s (removed by another start-up)\n", QFile::encodeName(root));
        return false;
    }

    QString path() const { return m_path; }

    // The folder by its name is the one made, and holds the lock file held.
    bool isStillOurs() const
    {
        FileStatus folder{};
        FileStatus held{};
        FileStatus named{};
        const QByteArray lockPath = QFile::encodeName(m_path + QLatin1Char('/') + kStageLock);
        return ::lstat(QFile::encodeName(m_path).constData(), &folder) == 0 && S_ISDIR(folder.st_mode) &&
               sameFile(folder, m_folder) && ::fstat(m_lock, &held) == 0 && held.st_nlink > 0 &&
               ::lstat(lockPath.constData(), &named) == 0 && sameFile(named, held);
    }

private:
    QString m_path;
    int m_lock = -1;
    FileStatus m_folder{};
};

// An archive of no entries is only its end record; minizip 1.1 refuses to open it.
bool isEmptyZip(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 22 || file.size() > 22 + 0xFFFF)
        return false;
    const QByteArray data = file.readAll();
    const auto le16 = [&data](int at) { return quint8(data[at]) | quint8(data[at + 1]) << 8; };
    return data.startsWith("PK\x05\x06") && le16(8) == 0 && le16(10) == 0 && data.size() == 22 + le16(20);
}

bool isStageName(const QString& name)
{
    if (name.size() != kStageTemplate.size() || !name.startsWith(kStagePrefix))
        return false;
    for (qsizetype i = kStagePrefix.size(); i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

} // namespace

bool isAcceptedEntryName(const QByteArray& stored)
{
    if (stored.isEmpty() || stored.size() > kMaxEntryNameBytes || stored.contains('\0'))
        return false;
    const QByteArray name = withSlashes(stored);
    if (name.startsWith('/') || name.contains(':'))
        return false;
    const QList<QByteArray> parts = name.split('/');
    if (parts.first() != "doc" || parts.size() < 2)
        return false;
    for (const QByteArray& part : parts) {
        if (part == "..")
            return false;
    }
    return true;
}

int extractZipArchive(const QString& archivePath, const QString& targetDirectory, const std::atomic<bool>* cancel)
{
    const QString root = QFileInfo(targetDirectory.isEmpty() ? QDir::currentPath() : targetDirectory)
                             .canonicalFilePath();
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        print("cannot unpack into %s\n", QFile::encodeName(targetDirectory));
        return UnpackBadTarget;
    }
    const QByteArray path = QFile::encodeName(archivePath);
    QByteArray opened = path;
    Archive archive(unzOpen64(opened.constData()));
    if (!archive) {
        opened = path + ".zip";
        archive.reset(unzOpen64(opened.constData()));
    }
    if (!archive && isEmptyZip(archivePath)) {
        print("%s opened\n", path);
        return UnpackOk;
    }
    if (!archive) {
        std::printf("Cannot open %s or %s.zip\n", path.constData(), path.constData());
        std::fflush(stdout);
        return UnpackCannotOpen;
    }
    print("%s opened\n", opened);
    const int checked = checkEntries(archive.get());
    if (checked != UnpackOk)
        return checked;

    // The new folder lies beside "doc", on its file system, and goes with everything in it whatever happens.
    Stage stage;
    if (!stage.make(root)) {
        print("cannot unpack into %s\n", QFile::encodeName(root));
        return UnpackBadTarget;
    }
    const QString current = root + QStringLiteral("/doc");
    const QString fresh = stage.path() + QStringLiteral("/doc");
    const QFileInfo existing(current);
    if ((existing.exists() || existing.isSymLink()) && !copyTree(current, fresh)) {
        print("cannot unpack into %s\n", QFile::encodeName(root));
        return stage.isStillOurs() ? UnpackBadTarget : UnpackStageLost;
    }
    Progress progress{cancel};
    const int result = extractEntries(archive.get(), QFileInfo(stage.path()).canonicalFilePath(), progress);
    // What came out went to a folder that another program removed or replaced: the documents would lack what the
    // copy of "doc" held.
    if (!stage.isStillOurs()) {
        print("the new documents' folder %s was removed or replaced while unpacking\n",
              QFile::encodeName(stage.path()));
        return UnpackStageLost;
    }
    if (result != UnpackOk)
        return result;
    if (progress.cancelled())
        return UnpackCancelled;
    if (!QFileInfo::exists(fresh))
        return UnpackOk; // nothing came out, nothing was there
    // On disk before it takes the place of the old documents.
    const int stageFolder = ::open(QFile::encodeName(stage.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (stageFolder >= 0) {
        ::syncfs(stageFolder);
        ::close(stageFolder);
    }
    return swapIn(fresh, current) ? UnpackOk : UnpackBadTarget;
}

int removeStaleStages(const QString& targetDirectory)
{
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<fs::path> stale;
    const fs::path target(QFile::encodeName(targetDirectory).toStdString());
    for (fs::directory_iterator it(target, error), end; !error && it != end; it.increment(error)) {
        std::error_code statusError;
        // The entry itself: a link by a stage folder's name is not one this program made.
        if (isStageName(QFile::decodeName(QByteArray::fromStdString(it->path().filename().string()))) &&
            fs::is_directory(it->symlink_status(statusError)))
            stale.push_back(it->path());
    }
    int removed = 0;
    for (const fs::path& stage : stale) {
        const QByteArray path = QByteArray::fromStdString(stage.string());
        // The unpacking's own lock: held, it still runs (in another instance). A folder of an unpacking that never
        // came to lock it gets the lock file here, and that unpacking (when it runs) makes another folder.
        const QByteArray lockPath = path + '/' + QFile::encodeName(kStageLock);
        const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            const int why = errno;
            std::printf("left the unpacking %s: %s\n", path.constData(),
                        why == EWOULDBLOCK ? "another instance is unpacking into it" : std::strerror(why));
            std::fflush(stdout);
            if (lock >= 0)
                ::close(lock);
            continue;
        }
        // Links inside go as links.
        fs::remove_all(stage, error);
        ::close(lock);
        if (error) {
            std::printf("could not remove the unfinished unpacking %s: %s\n", path.constData(),
                        error.message().c_str());
            std::fflush(stdout);
            continue;
        }
        print("removed the unfinished unpacking %s\n", path);
        ++removed;
    }
    return removed;
}

} // namespace web
