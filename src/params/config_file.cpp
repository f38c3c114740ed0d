/*
 * Converts between cached parameter values and the bytes of a configuration file. On export,
 * buildPayload turns each cached value that the parameter table marks for the file into a
 * "name,value" line, compressBlock packs that text, and write lays out the header, payload, author
 * and description in that order. On import, read checks the header and the MD5 of the stored
 * payload before it takes the author and description, uncompressBlock restores the text, and
 * parseValue turns each value text back into a write item by the table's type. With no table
 * singleton, nothing is exported.
 */
#include "params/config_file.h"

#include "core/protocol/command_info.h"
#include "link/text_utils.h"
#include "params/command_table.h"
#include "params/md5.h"

#include <QFile>
#include <QSaveFile>
#include <QTextCodec>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <zlib.h>

namespace configfile {
namespace {

// zlib cannot expand a stream by more than about 1032 to 1; larger announcements are refused unread.
constexpr qint64 kMaxInflateRatio = 1032;
// The largest uncompressed size that any block may announce, whatever its stream length.
constexpr qint64 kMaxBlockSize = 64 * 1024 * 1024;

// Writes the least significant byte first, so 0x01020304 goes out as 04 03 02 01; le32 reads the
// same order back.
void putLe32(QByteArray& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putLe16(QByteArray& out, std::uint16_t v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}
std::uint32_t le32(const char* p)
{
    const auto* b = reinterpret_cast<const std::uint8_t*>(p);
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

// Builds a little-endian unsigned number from the first width bytes of the value; bytes past width
// are ignored.
std::uint64_t unsignedAt(const DevValue& value, int width)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < width; ++i)
        bits |= static_cast<std::uint64_t>(value.bytes[i]) << (8 * i);
    return bits;
}

std::int64_t signedAt(const DevValue& value, int width)
{
    std::uint64_t bits = unsignedAt(value, width);
    // Width 8 is skipped because it already fills 64 bits and a shift by 64 is undefined. For
    // width 2 and bits 0xFFFE the top bit is set, so the upper 48 bits are filled with ones and
    // the result is -2.
    if (width < 8 && (bits >> (width * 8 - 1)) & 1)
        bits |= ~std::uint64_t(0) << (width * 8);
    return static_cast<std::int64_t>(bits);
}

// The value text of a cached value, read by the table's type. False when the line is left out.
bool valueText(const DevValue& value, const CommandInfo& info, std::string& out)
{
    // Room for the longest fixed text: the largest double with six decimals runs to about 317
    // characters.
    char buffer[400];
    std::to_chars_result r{buffer, std::errc()};
    const int type = info.type;
    // Raw values become hex of exactly the table's size, with the cached bytes cut or zero-padded
    // to it. A row of size zero gives no line.
    if (type == rawBytes) {
        if (info.size == 0)
            return false;
        std::vector<std::uint8_t> bytes(value.raw);
        bytes.resize(info.size, 0);
        out.clear();
        bytesToHex(bytes.data(), static_cast<int>(bytes.size()), out);
        return true;
    }
    // A type with no known width has no text, so its line is dropped. exportedNames applies the
    // same test, so its names match what gets written.
    const int width = valueTypeWidth(type);
    if (width <= 0)
        return false;
    // Floats are widened to double and written fixed with six decimals, so 1.5f gives 1.500000.
    // to_chars ignores the locale, so the decimal point is never a comma.
    if (type == float32) {
        float f;
        std::memcpy(&f, value.bytes, sizeof f);
        r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(f), std::chars_format::fixed, 6);
    } else if (type == float64) {
        double d;
        std::memcpy(&d, value.bytes, sizeof d);
        r = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed, 6);
    } else if (isSignedType(type)) {
        r = std::to_chars(buffer, buffer + sizeof buffer, signedAt(value, width));
    } else {
        r = std::to_chars(buffer, buffer + sizeof buffer, unsignedAt(value, width));
    }
    // A failed conversion drops the line instead of writing partial text.
    if (r.ec != std::errc())
        return false;
    out.assign(buffer, r.ptr);
    return true;
}

// True only when from_chars used up every character. "12x" and "" both fail, and so do a leading
// '+' or space, which from_chars does not accept.
template <class T>
bool parseWhole(const std::string& text, T& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// Out-of-range text fails here: from_chars reports "300" as out of range for an 8-bit unsigned
// type, and it rejects a minus sign for any unsigned type.
template <class T>
bool parseInteger(const std::string& text, std::uint16_t index, WriteItem& item)
{
    T number{};
    if (!parseWhole(text, number))
        return false;
    item = WriteItem::of(index, number);
    return true;
}

} // namespace

QByteArray compressBlock(const QByteArray& data)
{
    // The four-byte size prefix starts zeroed, and that alone is the answer for empty input and
    // for a failed compression.
    QByteArray out(4, '\0');
    if (data.isEmpty())
        return out;
    // compressBound gives the worst-case output size, so compress2 has room; compress2 then
    // rewrites bound with the number of bytes it produced.
    uLongf bound = compressBound(static_cast<uLong>(data.size()));
    out.resize(4 + static_cast<qsizetype>(bound));
    if (compress2(reinterpret_cast<Bytef*>(out.data() + 4), &bound, reinterpret_cast<const Bytef*>(data.constData()),
                  static_cast<uLong>(data.size()), 9) != Z_OK)
        return QByteArray(4, '\0');
    out.resize(4 + static_cast<qsizetype>(bound));
    // The size prefix is big-endian, unlike the file's own fields, and uncompressBlock reads it in
    // the same order.
    const auto size = static_cast<std::uint32_t>(data.size());
    out[0] = static_cast<char>(size >> 24);
    out[1] = static_cast<char>(size >> 16);
    out[2] = static_cast<char>(size >> 8);
    out[3] = static_cast<char>(size);
    return out;
}

QByteArray uncompressBlock(const QByteArray& block)
{
    if (block.size() < 4)
        return {};
    const auto* b = reinterpret_cast<const std::uint8_t*>(block.constData());
    const qint64 announced = static_cast<qint64>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
    const qint64 stream = block.size() - 4;
    // The block that compressBlock makes for empty text has size zero, so it comes back empty
    // without inflating.
    if (announced == 0 || stream == 0)
        return {};
    // For example, a 100-byte stream may announce at most 100*1032+64 = 103264 bytes; anything
    // larger is refused before the buffer is allocated.
    if (announced > kMaxBlockSize || announced > stream * kMaxInflateRatio + 64)
        return {};
    QByteArray out(static_cast<qsizetype>(announced), Qt::Uninitialized);
    uLongf produced = static_cast<uLongf>(announced);
    // The stream must inflate to exactly the announced size; a short result or any zlib error
    // gives an empty array.
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &produced, b + 4, static_cast<uLong>(stream)) != Z_OK ||
        static_cast<qint64>(produced) != announced)
        return {};
    return out;
}

QByteArray buildPayload(const std::map<std::string, DevValue>& values, int* lines)
{
    QByteArray payload;
    int count = 0;
    opu::QCommandTable* table = opu::QCommandTable::instance();
    std::string text;
    // The map is walked in name order, so the lines come out sorted by name.
    for (const auto& [name, value] : values) {
        CommandInfo info;
        // Skipped: names the table lacks, rows without the configuration-file bit, and every value
        // when there is no table.
        if (table == nullptr || !table->find(name, info) || (info.attribute & AttributeConfigFile) == 0)
            continue;
        if (!valueText(value, info, text))
            continue;
        payload.append(name.data(), static_cast<qsizetype>(name.size()));
        payload.append(',');
        payload.append(text.data(), static_cast<qsizetype>(text.size()));
        payload.append('\n');
        ++count;
    }
    if (lines)
        *lines = count;
    return payload;
}

// Walks indexes 0 to count-1; an index with no record yields a name that find rejects, so it is
// skipped.
std::vector<std::string> exportedNames()
{
    std::vector<std::string> names;
    opu::QCommandTable* table = opu::QCommandTable::instance();
    const int count = table ? table->count() : 0;
    for (int i = 0; i < count; ++i) {
        const std::string name = table->nameOf(static_cast<unsigned short>(i));
        CommandInfo info;
        if (!table->find(name, info) || (info.attribute & AttributeConfigFile) == 0)
            continue;
        if (info.type == rawBytes ? info.size == 0 : valueTypeWidth(info.type) <= 0)
            continue; // no value text: never exported
        names.push_back(name);
    }
    return names;
}

// The index is saved first because every branch replaces item whole with a newly made write item.
bool parseValue(const std::string& text, int type, int size, WriteItem& item)
{
    const std::uint16_t index = item.index;
    switch (type) {
    case int8u:
        return parseInteger<std::uint8_t>(text, index, item);
    case int16u:
        return parseInteger<std::uint16_t>(text, index, item);
    case int32u:
        return parseInteger<std::uint32_t>(text, index, item);
    case int64u:
        return parseInteger<std::uint64_t>(text, index, item);
    case int8s:
        return parseInteger<std::int8_t>(text, index, item);
    case int16s:
        return parseInteger<std::int16_t>(text, index, item);
    case int32s:
        return parseInteger<std::int32_t>(text, index, item);
    case int64s:
        return parseInteger<std::int64_t>(text, index, item);
    case float32: {
        float f = 0;
        // Non-finite results are refused, since from_chars accepts "inf" and "nan". Text such as
        // "1e999" already fails as out of range.
        if (!parseWhole(text, f) || !std::isfinite(f))
            return false;
        item = WriteItem::of(index, f);
        return true;
    }
    case float64: {
        double d = 0;
        if (!parseWhole(text, d) || !std::isfinite(d))
            return false;
        item = WriteItem::of(index, d);
        return true;
    }
    case rawBytes: {
        // The raw text may hold at most two hex digits per table byte, and every character must be
        // a hex digit. The output buffer starts zero-filled at the table's size.
        if (size <= 0 || text.size() > 2 * static_cast<std::size_t>(size))
            return false;
        for (char c : text) {
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return false;
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size), 0);
        int made = 0;
        hexStringToBytes(bytes.data(), size, text, &made);
        item = WriteItem::fromRaw(index, std::move(bytes));
        return true;
    }
    default:
        return false;
    }
}

bool write(const QString& path, const Header& header, const QByteArray& compressedPayload, const QString& author,
           const QString& description, QString* error)
{
    // The author is cut to 65535 bytes to fit its u16 length. A compressed description cannot be
    // cut that way, so an oversized description block fails the whole write.
    const QByteArray authorBytes = toGbk(author).left(0xFFFF);
    const QByteArray descriptionBlock = compressBlock(toGbk(description));
    if (descriptionBlock.size() > 0xFFFF) {
        if (error)
            *error = QStringLiteral("description too long");
        return false;
    }
    // The field order is the order read expects: four 32-bit fields and the 16-byte digest make up
    // the 32-byte header.
    QByteArray bytes;
    putLe32(bytes, header.productId);
    putLe32(bytes, header.appVersion);
    putLe32(bytes, header.firmwareVersion);
    putLe32(bytes, static_cast<std::uint32_t>(compressedPayload.size()));
    bytes.append(reinterpret_cast<const char*>(header.digest), 16);
    bytes.append(compressedPayload);
    putLe16(bytes, static_cast<std::uint16_t>(authorBytes.size()));
    bytes.append(authorBytes);
    putLe16(bytes, static_cast<std::uint16_t>(descriptionBlock.size()));
    bytes.append(descriptionBlock);

    QSaveFile file(path);
    // Unbuffered, so a short write (disk full, size limit) shows in the count instead of vanishing in a flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = QStringLiteral("short write: ") + file.errorString();
        return false; // the save file is dropped; an existing file stays as it was
    }
    // commit moves the finished save file over the target; only at this point does an existing
    // file change.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool read(const QString& path, Contents& out)
{
    // out is reset first, so a failed read leaves nothing from an earlier call.
    out = Contents();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(kHeaderSize);
    if (head.size() != kHeaderSize)
        return false;
    Header& header = out.header;
    header.productId = le32(head.constData());
    header.appVersion = le32(head.constData() + 4);
    header.firmwareVersion = le32(head.constData() + 8);
    header.payloadLength = le32(head.constData() + 12);
    std::memcpy(header.digest, head.constData() + 16, 16);
    // A damaged length fails here instead of starting a read that the file cannot fill.
    if (static_cast<qint64>(header.payloadLength) > file.bytesAvailable())
        return false;
    out.payload = file.read(header.payloadLength);
    if (out.payload.size() != static_cast<qsizetype>(header.payloadLength))
        return false;
    // The digest covers the payload as stored, still compressed, so it is checked before anything
    // is inflated.
    MD5 md5(out.payload.constData(), static_cast<std::size_t>(out.payload.size()));
    if (std::memcmp(md5.digest(), header.digest, 16) != 0)
        return false;

    // Author and description are not covered by the digest: take what the file holds of them.
    const auto readBlock = [&file]() {
        const QByteArray length = file.read(2);
        if (length.size() != 2)
            return QByteArray();
        const auto* b = reinterpret_cast<const std::uint8_t*>(length.constData());
        // A length larger than what remains is clamped, so a truncated tail is still read, only
        // shorter.
        return file.read(std::min<qint64>(b[0] | b[1] << 8, file.bytesAvailable()));
    };
    out.author = fromGbk(readBlock());
    // A damaged description block inflates to an empty string, and the read still succeeds.
    out.description = fromGbk(uncompressBlock(readBlock()));
    return true;
}

QByteArray toGbk(const QString& text)
{
    // Falls back to Latin-1 when no GBK codec is available, so characters outside Latin-1 are
    // lost.
    QTextCodec* codec = QTextCodec::codecForName("GBK");
    return codec ? codec->fromUnicode(text) : text.toLatin1();
}

QString fromGbk(const QByteArray& bytes)
{
    QTextCodec* codec = QTextCodec::codecForName("GBK");
    return codec ? codec->toUnicode(bytes) : QString::fromLatin1(bytes);
}

} // namespace configfile
