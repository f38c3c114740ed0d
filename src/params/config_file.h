#pragma once

#include "core/protocol/dev_value.h"
#include "params/write_item.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The configuration file: a 32-byte header (product id, application version, main-controller firmware version,
// payload length P, MD5 of the P payload bytes), the compressed payload, the author (u16 length, GBK) and the
// compressed description (u16 length, GBK). Integers little-endian. The payload text holds one "name,value\n" line
// per exported parameter.
namespace configfile {

struct Header
{
    std::uint32_t productId = 0;
    std::uint32_t appVersion = 0;
    std::uint32_t firmwareVersion = 0;
    std::uint32_t payloadLength = 0;
    std::uint8_t digest[16] = {};
};
constexpr int kHeaderSize = 32;

// A compressed block: the uncompressed size as 4 big-endian bytes, then a zlib stream at level 9. Empty input gives
// four zero bytes.
QByteArray compressBlock(const QByteArray& data);
// Empty for a damaged block, and for one whose announced size is absurd for its length (checked before inflating).
QByteArray uncompressBlock(const QByteArray& block);

// The export lines of every cached value whose table row carries the configuration-file bit, in the map's name order,
// each value written by the table's type in the C locale. lines receives the number of lines.
QByteArray buildPayload(const std::map<std::string, DevValue>& values, int* lines = nullptr);

// The names of every table parameter that an export writes when its value is cached, in the table's index order.
std::vector<std::string> exportedNames();

// The value text of one import line converted by the table's type and size into a write item. False when the text is
// not a number of that type (or not hex for raw values) or lies outside the type's range.
bool parseValue(const std::string& text, int type, int size, WriteItem& item);

struct Contents
{
    Header header;
    QByteArray payload; // compressed, as stored
    QString author;
    QString description;
};

// Writes the file through a save file: an existing file is only replaced once all of it was written.
bool write(const QString& path, const Header& header, const QByteArray& compressedPayload, const QString& author,
           const QString& description, QString* error);
// Reads and verifies a file: false when it cannot be read, is shorter than its header or its payload, or the
// payload's digest differs. Reads no more than the file holds.
bool read(const QString& path, Contents& out);

QByteArray toGbk(const QString& text);
QString fromGbk(const QByteArray& bytes);

} // namespace configfile
