#include "web/web_client/doc_archive.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <memory>

#include <unzip.h>

namespace web {

namespace {

constexpr int kCopyBufferBytes = 8192;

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

// Every entry's name is checked, and the sizes summed, before anything is written.
int checkEntries(unzFile archive, const QString& root)
{
    unz_global_info64 global{};
    int error = unzGetGlobalInfo64(archive, &global);
    if (error != UNZ_OK) {
        printCode("error %d with zipfile in unzGetGlobalInfo \n", error);
        return UnpackEntryFailed;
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
        if (!isAcceptedEntryName(entry.name) ||
            !liesBelow(root, root + QLatin1Char('/') + QString::fromLocal8Bit(entry.name))) {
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

// Copies the open entry into the save file; the error code of the copy (0 on success). The entry must give exactly
// its announced size: minizip checks the CRC only once that many bytes were read, so a stream that ends early would
// otherwise pass as whole.
int copyEntry(unzFile archive, const Entry& entry, QSaveFile& out, qint64& unpacked)
{
    char buffer[kCopyBufferBytes];
    ZPOS64_T copied = 0;
    for (;;) {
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
        unpacked += read;
        if (unpacked > kMaxUnpackedBytes) {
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

int extractFile(unzFile archive, const Entry& entry, const QString& path, qint64& unpacked)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        print("couldn't create directory %s\n", QFile::encodeName(QFileInfo(path).absolutePath()));
        return UNZ_ERRNO;
    }
    int error = unzOpenCurrentFilePassword(archive, nullptr);
    if (error != UNZ_OK) {
        printCode("error %d with zipfile in unzOpenCurrentFilePassword\n", error);
        return error;
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        print("error opening %s\n", QFile::encodeName(path));
        unzCloseCurrentFile(archive);
        return UNZ_ERRNO;
    }
    print(" extracting: %s\n", QFile::encodeName(path));
    error = copyEntry(archive, entry, out, unpacked);
    // The close checks the CRC: only a clean close lets the file replace its target.
    const int closed = unzCloseCurrentFile(archive);
    if (error == UNZ_OK && closed != UNZ_OK) {
        printCode("error %d with zipfile in unzCloseCurrentFile\n", closed);
        error = closed;
    }
    if (error != UNZ_OK) {
        out.cancelWriting();
        return error;
    }
    if (!out.commit()) {
        print("error in writing extracted file %s\n", QFile::encodeName(path));
        return UNZ_ERRNO;
    }
    setFileDate(path, entry.info.dosDate);
    return UNZ_OK;
}

int extractEntries(unzFile archive, const QString& root)
{
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK)
        return UnpackEntryFailed;
    qint64 unpacked = 0;
    for (ZPOS64_T i = 0; i < global.number_entry; ++i) {
        const int moved = i == 0 ? unzGoToFirstFile(archive) : unzGoToNextFile(archive);
        Entry entry;
        if (moved != UNZ_OK || !readEntry(archive, entry))
            return UnpackEntryFailed;
        const QString path = root + QLatin1Char('/') + QString::fromLocal8Bit(entry.name);
        if (entry.name.endsWith('/')) {
            print("creating directory: %s\n", entry.name);
            if (!QDir().mkpath(path)) {
                print("couldn't create directory %s\n", QFile::encodeName(path));
                return UnpackEntryFailed;
            }
            continue;
        }
        // The check again, now that earlier entries made folders (a folder cannot be a link, but the tree may have
        // changed under us).
        if (!liesBelow(root, path))
            return UnpackRefused;
        if (extractFile(archive, entry, path, unpacked) != UNZ_OK)
            return unpacked > kMaxUnpackedBytes ? UnpackTooLarge : UnpackEntryFailed;
    }
    return UnpackOk;
}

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

int extractZipArchive(const QString& archivePath, const QString& targetDirectory)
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
    const int checked = checkEntries(archive.get(), root);
    if (checked != UnpackOk)
        return checked;
    return extractEntries(archive.get(), root);
}

} // namespace web
