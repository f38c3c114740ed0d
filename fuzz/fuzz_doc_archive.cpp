// Bytes as a document archive, unpacked into a fresh application folder. Whatever the archive holds: nothing is
// created or changed outside <app>/doc (no unpacking folder is left beside it), nothing through a link out of it, an
// archive that is refused or fails anywhere changes nothing at all, and every file written is one whole entry (its
// size and CRC as the central directory states them). The raw bytes are also an entry name: accepted only when it stays inside doc/.
//
// The first byte sets up the folder: bit 0 puts a link doc/out pointing outside the application folder, bit 1 an
// older doc/old.txt.
#include "cpu_budget.h"
#include "invariant.h"
#include "scratch_folder.h"
#include "web/web_client/doc_archive.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <unzip.h>
#include <zlib.h>

namespace {

// Whether a name, joined to a folder, names that folder's doc/ or something below it, without any special reading.
bool staysInDoc(QByteArray name)
{
    name.replace('\\', '/');
    if (name.isEmpty() || name.size() > web::kMaxEntryNameBytes || name.contains('\0') || name.startsWith('/') ||
        name.contains(':'))
        return false;
    const QString joined = QDir::cleanPath(QStringLiteral("/r/") + QString::fromLatin1(name));
    // ".." anywhere could climb through a link, even when the text comes back down.
    return !name.split('/').contains("..") &&
           (joined == QLatin1String("/r/doc") || joined.startsWith(QLatin1String("/r/doc/")));
}

// A file's content is kept as its size and CRC, not its bytes: an archive at its limits unpacks 256 MiB.
struct Node
{
    char kind; // 'f' file, 'd' folder, 'l' link
    qint64 size = 0;
    quint32 crc = 0;
    bool operator!=(const Node& other) const { return size != other.size || crc != other.crc; }
};
using Tree = QMap<QString, Node>;

// Every path below root (links not followed), with each file's size and CRC.
Tree snapshot(const QString& root)
{
    Tree tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        Node node{info.isSymLink() ? 'l' : info.isDir() ? 'd' : 'f'};
        if (node.kind == 'f') {
            QFile file(path);
            require(file.open(QIODevice::ReadOnly), "a written file cannot be read");
            static char part[64 * 1024];
            uLong crc = crc32(0, nullptr, 0);
            for (qint64 read; (read = file.read(part, sizeof part)) != 0; node.size += read) {
                require(read > 0, "a written file cannot be read");
                crc = crc32(crc, reinterpret_cast<const Bytef*>(part), static_cast<uInt>(read));
            }
            node.crc = static_cast<quint32>(crc);
        }
        tree.insert(QDir(root).relativeFilePath(path), node);
    }
    return tree;
}

struct EntryFacts
{
    quint64 size;
    quint32 crc;
};

// The archive's file entries (as many as its end record counts) by the path they name below the application folder,
// as the central directory states them; false when minizip cannot open the archive.
bool readCentralDirectory(const QByteArray& zipPath, QMultiMap<QString, EntryFacts>& files, bool& allNamesSafe)
{
    unzFile zip = unzOpen64(zipPath.constData());
    if (zip == nullptr)
        return false;
    allNamesSafe = true;
    unz_global_info64 global{};
    ZPOS64_T count = unzGetGlobalInfo64(zip, &global) == UNZ_OK ? global.number_entry : 0;
    for (int error = unzGoToFirstFile(zip); error == UNZ_OK && count > 0; error = unzGoToNextFile(zip), --count) {
        unz_file_info64 info{};
        char name[70000] = {};
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK)
            break;
        QByteArray stored(name, static_cast<qsizetype>(std::min<uLong>(info.size_filename, sizeof name - 1)));
        allNamesSafe = allNamesSafe && staysInDoc(stored);
        stored.replace('\\', '/');
        if (!stored.endsWith('/'))
            files.insert(QDir::cleanPath(QString::fromLocal8Bit(stored)),
                         {static_cast<quint64>(info.uncompressed_size), static_cast<quint32>(info.crc)});
    }
    unzClose(zip);
    return true;
}

void checkName(const std::uint8_t* data, std::size_t size)
{
    const QByteArray name(reinterpret_cast<const char*>(data),
                          static_cast<qsizetype>(std::min<std::size_t>(size, 300)));
    if (web::isAcceptedEntryName(name))
        require(staysInDoc(name), "an entry name leaving doc/ was accepted");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CpuBudget cpu;
    if (size < 1)
        return 0;
    checkName(data + 1, size - 1);
    QTemporaryDir base(scratchFolderTemplate());
    require(base.isValid(), "no temporary folder");
    const QString app = base.filePath(QStringLiteral("app"));
    const QString outside = base.filePath(QStringLiteral("outside"));
    require(QDir().mkpath(app + QStringLiteral("/doc")) && QDir().mkpath(outside), "folders not made");
    const auto put = [](const QString& path, const QByteArray& content) {
        QFile file(path);
        require(file.open(QIODevice::WriteOnly) && file.write(content) == content.size(), "setup file not written");
    };
    put(app + QStringLiteral("/program"), "program");
    put(outside + QStringLiteral("/keep"), "outside");
    if (data[0] & 1)
        require(QFile::link(outside, app + QStringLiteral("/doc/out")), "link not made");
    if (data[0] & 2)
        put(app + QStringLiteral("/doc/old.txt"), "old");
    const QString zipPath = base.filePath(QStringLiteral("doc.zip"));
    put(zipPath, QByteArray::fromRawData(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1)));

    const Tree before = snapshot(base.path());
    const int result = web::extractZipArchive(zipPath, app);
    const Tree after = snapshot(base.path());

    require(result >= web::UnpackOk && result <= web::UnpackStageLost, "unknown result");
    require(result != web::UnpackBadTarget, "a good target folder was refused");
    require(result != web::UnpackCancelled, "an unpacking nobody stopped was cancelled");
    require(result != web::UnpackStageLost, "the new folder was lost while nothing else touched it");
    QMultiMap<QString, EntryFacts> entries;
    bool allNamesSafe = true;
    readCentralDirectory(QFile::encodeName(zipPath), entries, allNamesSafe);
    // All or nothing: only a whole unpacking changes anything.
    const bool mayWrite = result == web::UnpackOk;
    if (result == web::UnpackOk) {
        require(allNamesSafe, "an archive with an unsafe name was unpacked");
        require(entries.size() <= web::kMaxEntries, "an archive of more entries than the limit was unpacked");
    }

    for (auto it = before.begin(); it != before.end(); ++it) {
        require(after.contains(it.key()), "unpacking removed a path");
        const Node& now = after[it.key()];
        require(now.kind == it->kind, "unpacking changed a path's kind");
        if (now != *it) {
            require(mayWrite, "a refused, unreadable or failed archive changed a file");
            require(it.key().startsWith(QLatin1String("app/doc/")), "a file outside doc/ was changed");
        }
    }
    qint64 written = 0;
    for (auto it = after.begin(); it != after.end(); ++it) {
        const bool isNew = !before.contains(it.key());
        const bool changed = !isNew && before[it.key()] != *it;
        if (!isNew && !changed)
            continue;
        require(mayWrite, "a refused, unreadable or failed archive wrote something");
        require(it.key().startsWith(QLatin1String("app/doc/")), "something was made outside doc/");
        require(it->kind != 'l', "unpacking made a link");
        if (it->kind != 'f')
            continue;
        written += it->size;
        require(it->size <= web::kMaxUnpackedBytes, "a file larger than the limit");
        bool whole = false;
        for (const EntryFacts& facts : entries.values(it.key().mid(4)))
            whole = whole || (facts.size == static_cast<quint64>(it->size) && facts.crc == it->crc);
        require(whole, "a written file is not one whole entry");
    }
    require(written <= web::kMaxUnpackedBytes, "more than the limit unpacked");
    return 0;
}
