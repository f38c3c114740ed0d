/*
 * Builds a ZIP archive in memory by writing it with minizip into a temporary folder and then
 * reading the file back. Each entry is either compressed normally, stored as is, or written raw
 * with a checksum and size given by hand, so that an entry can carry a bad checksum or claim a
 * byte more than it holds.
 */
#include "sim/web/zip_maker.h"

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>
#include <zlib.h>

namespace websim {

namespace {

zip_fileinfo infoFor(const ZipEntry& entry)
{
    zip_fileinfo info{};
    const QDate date = entry.modified.date();
    const QTime time = entry.modified.time();
    info.tmz_date.tm_year = static_cast<uInt>(date.year());
    // The month is zero-based here, so June is written as 5; the other fields are copied
    // unchanged.
    info.tmz_date.tm_mon = static_cast<uInt>(date.month() - 1);
    info.tmz_date.tm_mday = static_cast<uInt>(date.day());
    info.tmz_date.tm_hour = static_cast<uInt>(time.hour());
    info.tmz_date.tm_min = static_cast<uInt>(time.minute());
    info.tmz_date.tm_sec = static_cast<uInt>(time.second());
    return info;
}

bool addEntry(zipFile zip, const ZipEntry& entry)
{
    const zip_fileinfo info = infoFor(entry);
    // A bad checksum or size needs the raw form: the data is stored as is, checksum and size given by hand.
    const bool byHand = entry.badCrc || entry.cutShort;
    // In raw mode minizip writes the bytes unchanged and expects the checksum and size at close.
    const int raw = byHand ? 1 : 0;
    const int method = byHand || entry.stored ? 0 : Z_DEFLATED;
    if (zipOpenNewFileInZip2(zip, entry.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                             Z_DEFAULT_COMPRESSION, raw) != ZIP_OK)
        return false;
    // Empty data, such as a directory entry, writes nothing; the entry is still opened and closed.
    if (!entry.data.isEmpty() &&
        zipWriteInFileInZip(zip, entry.data.constData(), static_cast<unsigned>(entry.data.size())) != ZIP_OK)
        return false;
    if (!byHand)
        return zipCloseFileInZip(zip) == ZIP_OK;
    const uLong good = crc32(0, reinterpret_cast<const Bytef*>(entry.data.constData()),
                             static_cast<uInt>(entry.data.size()));
    // For example, a cut-short entry of 10 bytes announces 11.
    const uLong size = static_cast<uLong>(entry.data.size()) + (entry.cutShort ? 1 : 0);
    // A bad checksum is the true CRC XORed with a fixed nonzero mask, so it always differs from
    // the real one.
    return zipCloseFileInZipRaw(zip, size, entry.badCrc ? good ^ 0x5a5a5a5aUL : good) == ZIP_OK;
}

} // namespace

QByteArray makeZip(const QList<ZipEntry>& entries)
{
    // The folder and the archive in it are removed when folder goes out of scope, after the bytes
    // have been read.
    QTemporaryDir folder;
    if (!folder.isValid())
        return {};
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("made.zip")));
    zipFile zip = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
        return {};
    bool ok = true;
    // After the first failure the short circuit skips the remaining entries.
    for (const ZipEntry& entry : entries)
        ok = ok && addEntry(zip, entry);
    // zipClose is called before ok is tested, so the file is closed even after a failed entry, and
    // a failure at close also makes the result empty.
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    if (!ok)
        return {};
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace websim
