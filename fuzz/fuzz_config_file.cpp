// The configuration-file import: a file read through the real reader from a temporary folder, its blocks inflated,
// its value lines turned into writes by the import. The first byte picks what the rest is:
//   0  the file as it is;
//   1  the file with its digest made to match the announced payload, so the fuzzer gets past the digest;
//   2  the payload text, written into a file by the program's own writer first.
// Checked: the reader accepts exactly the files whose payload fits and matches its digest and returns exactly those
// bytes; an inflated block has exactly its announced size within the ratio bound; a file written again reads back
// the same; the import counts no more lines than the payload holds, writes nothing when a known name has a value that
// does not parse or lies outside its table range, else awaits exactly the indexes of the known names, each once,
// settles every write once acknowledged and sums it up by its counts; every value that parses survives the export's
// writer (integers and raw bytes exactly, floats once rounded to six decimals); nothing lands outside the temporary
// folder.
#include "config_fuzz_table.h"
#include "invariant.h"
#include "params/command_table.h"
#include "params/config_file.h"
#include "params/config_transfer.h"
#include "params/md5.h"
#include "scratch_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <map>
#include <set>

namespace {

std::unique_ptr<QTemporaryDir> folder;
opu::QCommandTable* table = nullptr;

std::uint32_t le32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
            "cannot write the input file");
}

void checkBlock(const QByteArray& block)
{
    const QByteArray out = configfile::uncompressBlock(block);
    if (out.isEmpty())
        return;
    const auto* b = reinterpret_cast<const std::uint8_t*>(block.constData());
    const qint64 announced = qint64(b[0]) << 24 | qint64(b[1]) << 16 | qint64(b[2]) << 8 | b[3];
    require(out.size() == announced, "an inflated block differs from its announced size");
    require(announced <= 64 * 1024 * 1024 && announced <= (block.size() - 4) * qint64(1032) + 64,
            "an inflated block beyond the ratio bound");
    require(configfile::uncompressBlock(configfile::compressBlock(out)) == out, "a block does not survive its writer");
}

// The reader against the file's bytes: the verdict and the payload it must give.
void checkRead(const QString& path, const QByteArray& bytes, configfile::Contents& contents, bool& ok)
{
    ok = configfile::read(path, contents);
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    bool expected = bytes.size() >= configfile::kHeaderSize;
    QByteArray payload;
    if (expected) {
        const qint64 length = le32(b + 12);
        expected = length <= bytes.size() - configfile::kHeaderSize;
        if (expected) {
            payload = bytes.mid(configfile::kHeaderSize, qsizetype(length));
            MD5 md5(payload.constData(), std::size_t(payload.size()));
            expected = std::memcmp(md5.digest(), b + 16, 16) == 0;
        }
    }
    require(ok == expected, "the reader's verdict differs from the file's");
    if (!ok)
        return;
    require(contents.payload == payload, "the reader returned other payload bytes");
    require(contents.header.productId == le32(b) && contents.header.appVersion == le32(b + 4) &&
                contents.header.firmwareVersion == le32(b + 8) && contents.header.payloadLength == le32(b + 12),
            "the reader returned other header fields");
    require(contents.author.size() <= 0xFFFF, "an author longer than its length field allows");

    // Written again by the program's writer, the file reads back the same.
    const QString again = folder->filePath(QStringLiteral("again.cfg"));
    QFile::remove(again);
    QString error;
    if (!configfile::write(again, contents.header, contents.payload, contents.author, contents.description, &error)) {
        require(!QFile::exists(again), "a failed write left a file");
        return;
    }
    configfile::Contents back;
    require(configfile::read(again, back), "a written file does not read back");
    require(back.payload == contents.payload && std::memcmp(&back.header, &contents.header, sizeof back.header) == 0,
            "a written file reads back another header or payload");
    require(back.author == configfile::fromGbk(configfile::toGbk(contents.author)) &&
                back.description == configfile::fromGbk(configfile::toGbk(contents.description)),
            "a written file reads back another author or description");
}

// The value of an accepted line through the export's writer and back.
void checkValueRoundTrip(const std::string& name, const WriteItem& item)
{
    const int type = table->typeOf(name);
    DevValue value;
    value.type = type;
    std::memcpy(value.bytes, item.value, sizeof value.bytes);
    value.raw = item.raw;
    const QByteArray line = configfile::buildPayload({{name, value}});
    const qsizetype comma = line.indexOf(',');
    require(line.endsWith('\n') && comma == qsizetype(name.size()), "the writer made no line of an accepted value");
    WriteItem back;
    back.index = item.index;
    const std::string text = line.mid(comma + 1, line.size() - comma - 2).toStdString();
    require(configfile::parseValue(text, type, table->sizeOf(name), back), "a written value does not parse");
    if (type == float32 || type == float64) {
        value.raw.clear();
        std::memcpy(value.bytes, back.value, sizeof value.bytes);
        require(configfile::buildPayload({{name, value}}) == line, "a float value is not stable after one round");
    } else {
        require(std::memcmp(back.value, item.value, sizeof back.value) == 0 && back.raw == item.raw,
                "a value changed through the writer");
    }
}

// Whether a parsed value lies within its table row's range; raw values have none.
bool inTableRange(const std::string& name, const WriteItem& item)
{
    const int type = table->typeOf(name);
    if (type == rawBytes)
        return true;
    DevValue value;
    value.type = type;
    std::memcpy(value.bytes, item.value, sizeof value.bytes);
    const opu::CommandRange range = table->rangeOf(name);
    const double number = value.toDouble();
    return number >= rangeValue(type, range.min) && number <= rangeValue(type, range.max);
}

void checkImport(const QString& path, const configfile::Contents& contents, bool readOk)
{
    opu::ConfigTransfer transfer;
    bool progressInRange = true;
    QObject::connect(&transfer, &opu::ConfigTransfer::progressChanged, [&progressInRange](int percent) {
        progressInRange = progressInRange && percent >= 0 && percent <= 100;
    });
    const bool loaded = transfer.loadFile(path);
    const QByteArray text = readOk ? configfile::uncompressBlock(contents.payload) : QByteArray();
    require(loaded == (readOk && (contents.payload == QByteArray(4, '\0') || !text.isEmpty())),
            "the import loads a file the reader refused, or refuses one it accepted");
    if (!loaded)
        return;
    transfer.startImport();

    const int lines = int(text.count('\n')) + 1;
    const int valueLines = transfer.valueLines();
    require(valueLines <= lines, "more value lines than the payload holds");
    require(transfer.unknownCount() + transfer.invalidCount() <= valueLines, "more failures than value lines");
    require(int(transfer.importResults().size()) <= valueLines, "more results than value lines");
    const std::vector<std::uint16_t> pending = transfer.pendingIndexes();
    require(std::set<std::uint16_t>(pending.begin(), pending.end()).size() == pending.size(), "an index awaited twice");

    // What the import must have written: per name the value of its last line, when every line of a known name
    // parses and lies within its table range; else nothing at all.
    std::map<std::string, WriteItem> written;
    std::set<std::string> invalid;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        if (fields.size() != 2)
            continue;
        const std::string name = fields[0].toStdString();
        const std::uint16_t index = table->indexOf(name);
        if (index == opu::QCommandTable::kInvalidIndex)
            continue;
        WriteItem item;
        item.index = index;
        if (configfile::parseValue(fields[1].toStdString(), table->typeOf(name), table->sizeOf(name), item) &&
            inTableRange(name, item))
            written[name] = item;
        else
            invalid.insert(name);
    }
    for (const auto& [name, item] : written)
        checkValueRoundTrip(name, item);
    for (const std::string& name : invalid) {
        const auto result = transfer.importResults().find(name);
        require(result != transfer.importResults().end() && result->second == opu::ConfigTransfer::Error_Invalid_Value,
                "a name with an invalid value is not reported invalid");
    }
    using Outcome = opu::ConfigTransfer::Outcome;
    if (!invalid.empty()) {
        require(pending.empty(), "an import with an invalid value awaits a write");
        transfer.finishImport();
        require(progressInRange, "progress outside 0..100");
        require(transfer.outcome() == Outcome::Refused, "an import with an invalid value is not refused");
        return;
    }
    std::set<std::uint16_t> writtenIndexes;
    for (const auto& [name, item] : written)
        writtenIndexes.insert(item.index);
    require(std::set<std::uint16_t>(pending.begin(), pending.end()) == writtenIndexes,
            "the awaited indexes differ from the written ones");
    for (const auto& [name, item] : written) {
        const auto result = transfer.importResults().find(name);
        require(result != transfer.importResults().end() && result->second == opu::ConfigTransfer::Error_Not_Responding,
                "a written name is not awaited");
    }

    // The controller keeps every value as written: each is acknowledged once, and nothing is left awaited.
    for (const auto& [name, item] : written) {
        const int width = table->sizeOf(name);
        QByteArray kept = item.raw.empty()
                              ? QByteArray(reinterpret_cast<const char*>(item.value), sizeof item.value)
                              : QByteArray(reinterpret_cast<const char*>(item.raw.data()), qsizetype(item.raw.size()));
        kept = kept.left(width).leftJustified(width, '\0');
        transfer.onWriteAcknowledged(item.index, kept);
        require(transfer.importResults().at(name) == opu::ConfigTransfer::Success, "a kept value is not a success");
    }
    require(transfer.pendingIndexes().empty(), "an acknowledged index still awaited");
    transfer.finishImport();
    require(progressInRange, "progress outside 0..100");
    const Outcome expected = valueLines == 0                ? Outcome::NothingToImport
                             : transfer.unknownCount() == 0 ? Outcome::AllImported
                                                            : Outcome::SomeFailed;
    require(transfer.outcome() == expected, "the outcome does not follow the counts");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    folder = newScratchFolder();
    table = new opu::QCommandTable;
    const QString path = folder->filePath(QStringLiteral("table.txt"));
    writeFile(path, QByteArray(kConfigFuzzTable));
    require(table->loadConfig(path) == kConfigFuzzRows, "the fuzz table does not load");
    QFile::remove(path);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int mode = data[0] % 3;
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString path = folder->filePath(QStringLiteral("input.cfg"));
    QFile::remove(path);
    if (mode == 1 && bytes.size() >= configfile::kHeaderSize) {
        const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.constData());
        const qint64 length = le32(b + 12);
        if (length <= bytes.size() - configfile::kHeaderSize) {
            MD5 md5(bytes.constData() + configfile::kHeaderSize, std::size_t(length));
            std::memcpy(bytes.data() + 16, md5.digest(), 16);
        }
    }
    if (mode == 2) {
        const QByteArray payload = configfile::compressBlock(bytes);
        configfile::Header header;
        header.productId = 1;
        header.payloadLength = std::uint32_t(payload.size());
        MD5 md5(payload.constData(), std::size_t(payload.size()));
        std::memcpy(header.digest, md5.digest(), 16);
        QString error;
        require(configfile::write(path, header, payload, QStringLiteral("fuzz"), QString::fromLatin1(bytes.left(64)),
                                  &error),
                "the writer failed on a small file");
        QFile file(path);
        require(file.open(QIODevice::ReadOnly), "cannot read back the written file");
        bytes = file.readAll();
    } else {
        writeFile(path, bytes);
    }

    configfile::Contents contents;
    bool readOk = false;
    checkRead(path, bytes, contents, readOk);
    if (readOk)
        checkBlock(contents.payload);
    checkBlock(bytes.mid(configfile::kHeaderSize));
    checkImport(path, contents, readOk);

    const QStringList left = QDir(folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    require(left.size() <= 2, "stray files in the folder");
    return 0;
}
