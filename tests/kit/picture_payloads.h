#pragma once

#include "tests/kit/png_image.h"

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QtEndian>

// Pictures that are not what their name says, as an outside page may bring them: an SVG that names another file or
// itself, the same compressed (.svgz), an ICO whose directory lies about the picture it holds; and pictures built chunk
// by chunk, marker by marker or code by code, to hold what a reader would spend its time or memory on.
namespace testkit {

// An SVG picture showing the picture at href (a file, a data: address, itself).
inline QByteArray svgNaming(const QString& href)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"40\" "
           "height=\"40\"><image xlink:href=\"" +
           href.toHtmlEscaped().toUtf8() + "\" width=\"40\" height=\"40\"/></svg>";
}

inline quint32 crc32Of(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// bytes in a gzip container, as an .svgz file holds its SVG.
inline QByteArray gzipped(const QByteArray& bytes)
{
    const QByteArray zlib = qCompress(bytes, 9); // 4 bytes of length, then a zlib stream: 2 bytes, deflate, Adler-32
    QByteArray out = QByteArray::fromHex("1f8b0800000000000003") + zlib.mid(6, zlib.size() - 10);
    char trailer[8];
    qToLittleEndian<quint32>(crc32Of(bytes), trailer);
    qToLittleEndian<quint32>(quint32(bytes.size()), trailer + 4);
    return out + QByteArray(trailer, 8);
}

// An ICO file whose one directory entry says claimedSide x claimedSide (at most 256) and holds png, whatever size that
// picture is.
inline QByteArray icoHolding(const QByteArray& png, int claimedSide)
{
    QByteArray ico = QByteArray::fromHex("000001000100");         // reserved, type 1 (icon), one picture
    const char side = char(claimedSide >= 256 ? 0 : claimedSide); // 0 stands for 256
    ico += QByteArray(1, side) + QByteArray(1, side) +
           QByteArray::fromHex("0000"
                               "0100"
                               "2000");
    char sizes[8];
    qToLittleEndian<quint32>(quint32(png.size()), sizes);
    qToLittleEndian<quint32>(22, sizes + 4); // the picture follows the header and the one entry
    return ico + QByteArray(sizes, 8) + png;
}

// ---- PNG ----

// One PNG chunk: length, type, data and CRC.
inline QByteArray pngChunk(const QByteArray& type, const QByteArray& data)
{
    char number[4];
    qToBigEndian<quint32>(quint32(data.size()), number);
    QByteArray chunk = QByteArray(number, 4) + type + data;
    qToBigEndian<quint32>(crc32Of(type + data), number);
    return chunk + QByteArray(number, 4);
}

// png with chunks put in after its header (before: before the header itself).
inline QByteArray pngWithChunks(const QByteArray& png, const QByteArray& chunks, bool before = false)
{
    const qsizetype at = before ? 8 : 8 + 25;
    return png.left(at) + chunks + png.mid(at);
}

// png with chunks put in after its pixel data, before its end.
inline QByteArray pngEndingWith(const QByteArray& png, const QByteArray& chunks)
{
    return png.left(png.size() - 12) + chunks + png.right(12);
}

// count zTXt chunks, each of its own name, whose texts are so many zero bytes, compressed (about a thousandth of their
// size).
inline QByteArray zTxtChunks(int count, qsizetype zeros)
{
    const QByteArray text = qCompress(QByteArray(zeros, '\0'), 9).mid(4); // without Qt's 4 bytes of length
    QByteArray chunks;
    for (int i = 1; i <= count; ++i)
        chunks += pngChunk("zTXt", "Text" + QByteArray::number(i) + QByteArray(2, '\0') + text);
    return chunks;
}

// A black 8-bit RGB PNG of size whose pixel data unpacks to its rows and then extra zero bytes.
inline QByteArray pngWithDataPast(QSize size, qsizetype extra)
{
    char header[13] = {};
    qToBigEndian<quint32>(quint32(size.width()), header);
    qToBigEndian<quint32>(quint32(size.height()), header + 4);
    header[8] = 8; // bits per sample
    header[9] = 2; // RGB
    const QByteArray rows(qsizetype(size.height()) * (1 + 3 * size.width()) + extra, '\0');
    return "\x89PNG\r\n\x1a\n" + pngChunk("IHDR", QByteArray(header, 13)) +
           pngChunk("IDAT", qCompress(rows, 9).mid(4)) + pngChunk("IEND", {});
}

// ---- JPEG ----

inline QByteArray jpegSegment(uchar marker, const QByteArray& data)
{
    char head[4] = {char(0xff), char(marker)};
    qToBigEndian<quint16>(quint16(data.size() + 2), head + 2);
    return QByteArray(head, 4) + data;
}

// jpeg with segments put in after its start marker.
inline QByteArray jpegWithSegments(const QByteArray& jpeg, const QByteArray& segments)
{
    return jpeg.left(2) + segments + jpeg.mid(2);
}

// A mid-grey 8 x 8 progressive JPEG of so many scans (2 to 65), each as valid as an encoder writes it: the DC
// coefficient in one scan (or two, the second refining the first, for 65) and one AC coefficient in each of the
// others, every one ending its block at once.
inline QByteArray progressiveJpegOfScans(int scans)
{
    const bool refined = scans > 64;
    const int acScans = scans - 1 - (refined ? 1 : 0);
    const QByteArray oneCode = QByteArray::fromHex("01000000000000000000000000000000") + QByteArray(1, '\0');
    QByteArray jpeg = QByteArray::fromHex("ffd8");
    jpeg += jpegSegment(0xdb, QByteArray(1, '\0') + QByteArray(64, 1));   // every step 1
    jpeg += jpegSegment(0xc2, QByteArray::fromHex("080008000801011100")); // 8 x 8, one grey component
    jpeg += jpegSegment(0xc4, QByteArray(1, '\x00') + oneCode);           // DC: one code, no difference
    jpeg += jpegSegment(0xc4, QByteArray(1, '\x10') + oneCode);           // AC: one code, end of block
    const auto scan = [&jpeg](int first, int last, int approximation) {
        const char header[6] = {1, 1, 0, char(first), char(last), char(approximation)};
        jpeg += jpegSegment(0xda, QByteArray(header, 6)) + QByteArray(1, '\x7f'); // a 0 bit, then padding
    };
    scan(0, 0, refined ? 0x01 : 0x00);
    if (refined)
        scan(0, 0, 0x10);
    for (int k = 1; k <= acScans; ++k)
        scan(k, k, 0);
    return jpeg + QByteArray::fromHex("ffd9");
}

// ---- GIF ----

// LZW codes of a minimum code size (2 to 8) packed as a reader unpacks them, in data sub-blocks after the code size.
inline QByteArray gifCodesSized(int minimumSize, const QList<int>& codes)
{
    const int clear = 1 << minimumSize;
    QByteArray packed;
    quint32 bits = 0;
    int held = 0;
    int size = minimumSize + 1;
    int next = clear + 2;
    bool first = true;
    for (const int code : codes) {
        bits |= quint32(code) << held;
        for (held += size; held >= 8; held -= 8) {
            packed += char(bits & 0xff);
            bits >>= 8;
        }
        if (code == clear) {
            size = minimumSize + 1;
            next = clear + 2;
            first = true;
        } else if (code != clear + 1) {
            if (!first && next < 4096 && ++next == 1 << size && size < 12)
                ++size;
            first = false;
        }
    }
    if (held > 0)
        packed += char(bits & 0xff);
    QByteArray blocks(1, char(minimumSize));
    for (qsizetype at = 0; at < packed.size(); at += 255)
        blocks += char(qMin<qsizetype>(255, packed.size() - at)) + packed.mid(at, 255);
    return blocks + QByteArray(1, '\0');
}

// LZW codes of minimum code size 2 (clear 4, end 5).
inline QByteArray gifCodes(const QList<int>& codes)
{
    return gifCodesSized(2, codes);
}

// One picture of a GIF: its descriptor at the screen's corner and its codes.
inline QByteArray gifPicture(QSize size, const QList<int>& codes)
{
    char descriptor[10] = {0x2c};
    qToLittleEndian<quint16>(quint16(size.width()), descriptor + 5);
    qToLittleEndian<quint16>(quint16(size.height()), descriptor + 7);
    return QByteArray(descriptor, 10) + gifCodes(codes);
}

inline QByteArray gifExtension(uchar label, const QByteArray& data)
{
    return QByteArray(1, '\x21') + char(label) + char(data.size()) + data + QByteArray(1, '\0');
}

// A GIF of the screen size holding blocks (pictures and extensions) in its four colours: black, red, green, blue.
inline QByteArray gifOf(QSize screen, const QByteArray& blocks)
{
    char descriptor[7] = {0, 0, 0, 0, char(0x81), 0, 0};
    qToLittleEndian<quint16>(quint16(screen.width()), descriptor);
    qToLittleEndian<quint16>(quint16(screen.height()), descriptor + 2);
    return "GIF89a" + QByteArray(descriptor, 7) + QByteArray::fromHex("000000ff000000ff000000ff") + blocks + ";";
}

// The codes of a picture whose every code after the table fills makes the longest string the table holds: a few
// thousand pixels a code, repeated so many times.
inline QList<int> gifLongestCodes(int repeats)
{
    QList<int> codes{4, 0};
    for (int code = 6; code < 4096; ++code)
        codes << code;
    for (int i = 0; i < repeats; ++i)
        codes << 4095;
    return codes << 5;
}

} // namespace testkit
