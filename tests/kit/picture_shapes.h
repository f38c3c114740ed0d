#pragma once

#include "tests/kit/picture_payloads.h"

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QSize>
#include <QtEndian>

#include <array>

// Pictures written from a description of their shape rather than their pixels: a JPEG of any coding and scan script,
// a GIF of any screen, frame and LZW code stream, so that tests, the shape fuzzer and the benchmark build the same
// shapes at any size. Header only, as the fuzzer and the benchmark take it too.
namespace testkit {

// ---- JPEG ----

struct JpegScan
{
    QList<int> components{0}; // indices into the frame's components
    int first = 0;            // the spectral band, Ss to Se
    int last = 63;
    int high = 0; // successive approximation: the bit refined from (0 for a first coding), and the bit coded
    int low = 0;
    QByteArray data; // entropy-coded bytes (no 0xff is stuffed: the caller gives none)
};

struct JpegShape
{
    uchar frame = 0xc0; // the start-of-frame marker: 0xc0 baseline, 0xc2 progressive, 0xc9 to 0xcb arithmetic
    QSize size{8, 8};
    int components = 1;
    bool conditioning = false; // a DAC segment (arithmetic coding's conditioning tables)
    QList<JpegScan> scans;
};

// The 8 x 8 blocks one component of a picture of size holds.
inline qint64 jpegBlocks(QSize size)
{
    return qint64((size.width() + 7) / 8) * ((size.height() + 7) / 8);
}

// Huffman tables where a zero byte is a block of nothing: DC, twelve codes of four bits (0000 says no difference); AC,
// 162 codes of eight bits, the first (00000000) the end of the block.
inline QByteArray jpegHuffmanTables()
{
    QByteArray dc(1, '\x00');
    dc += QByteArray(3, '\0') + char(12) + QByteArray(12, '\0');
    for (int symbol = 0; symbol < 12; ++symbol)
        dc += char(symbol);
    QByteArray ac(1, '\x10');
    ac += QByteArray(7, '\0') + char(162) + QByteArray(8, '\0');
    ac += char(0x00); // end of block
    ac += char(0xf0); // sixteen zeros
    for (int run = 0; run < 16; ++run)
        for (int size = 1; size <= 10; ++size)
            ac += char(run << 4 | size);
    return jpegSegment(0xc4, dc) + jpegSegment(0xc4, ac);
}

inline QByteArray jpegOf(const JpegShape& shape)
{
    QByteArray jpeg = QByteArray::fromHex("ffd8");
    jpeg += jpegSegment(0xdb, QByteArray(1, '\0') + QByteArray(64, 1)); // every step 1
    QByteArray frame(6, '\0');
    frame[0] = 8;
    qToBigEndian<quint16>(quint16(shape.size.height()), frame.data() + 1);
    qToBigEndian<quint16>(quint16(shape.size.width()), frame.data() + 3);
    frame[5] = char(shape.components);
    for (int c = 0; c < shape.components; ++c)
        frame += QByteArray(1, char(c + 1)) + char(0x11) + char(0);
    jpeg += jpegSegment(shape.frame, frame);
    const bool arithmetic = shape.frame >= 0xc9 && shape.frame <= 0xcb;
    if (!arithmetic)
        jpeg += jpegHuffmanTables();
    if (shape.conditioning)
        jpeg += jpegSegment(0xcc, QByteArray::fromHex("0010"
                                                      "1005")); // DC table 0: L 0, U 1; AC table 0: K 5
    for (const JpegScan& scan : shape.scans) {
        QByteArray header(1, char(scan.components.size()));
        for (const int c : scan.components)
            header += QByteArray(1, char(c + 1)) + char(0x00);
        header += QByteArray(1, char(scan.first)) + char(scan.last) + char(scan.high << 4 | scan.low);
        jpeg += jpegSegment(0xda, header) + scan.data;
    }
    return jpeg + QByteArray::fromHex("ffd9");
}

// Scans of a grey picture as an encoder's progression writes them (each band coded once, each bit refined once), each
// with data enough for the size's blocks: a zero bit string, every block coded as nothing.
inline QList<JpegScan> jpegProgression(QSize size)
{
    const QByteArray data(jpegBlocks(size), '\0');
    return {{{0}, 0, 0, 0, 1, data},  {{0}, 1, 5, 0, 2, data}, {{0}, 6, 63, 0, 2, data},
            {{0}, 1, 63, 2, 1, data}, {{0}, 0, 0, 1, 0, data}, {{0}, 1, 63, 1, 0, data}};
}

// A grey baseline JPEG of size, every block coded as nothing.
inline JpegShape jpegBaseline(QSize size)
{
    return {0xc0, size, 1, false, {{{0}, 0, 63, 0, 0, QByteArray(jpegBlocks(size), '\0')}}};
}

// ---- GIF ----

// The codes that draw exactly pixels pixels of one colour, as few as the table allows: after the colour each code
// names the string just made (one pixel longer each), then the longest string the full table holds, then single
// pixels for what is left; past adds so many more codes of the longest string (a stream longer than the picture).
inline QList<int> gifFilling(int minimumSize, qint64 pixels, int colour, int past = 0)
{
    const int clear = 1 << minimumSize;
    QList<int> codes{clear};
    std::array<qint64, 4096> lengths{};
    for (int literal = 0; literal < clear; ++literal)
        lengths[std::size_t(literal)] = 1;
    int next = clear + 2;
    int previous = -1;
    qint64 left = pixels;
    const auto draw = [&](int code, qint64 made) {
        codes << code;
        if (previous >= 0 && next < 4096)
            lengths[std::size_t(next++)] = lengths[std::size_t(previous)] + 1;
        previous = code;
        left -= made;
    };
    if (left > 0)
        draw(colour, 1);
    while (left > 0) {
        if (next < 4096 && lengths[std::size_t(previous)] + 1 <= left)
            draw(next, lengths[std::size_t(previous)] + 1); // the string just made, and one pixel more
        else if (next == 4096 && lengths[4095] <= left)
            draw(4095, lengths[4095]);
        else
            draw(colour, 1);
    }
    for (int i = 0; i < past && next == 4096; ++i)
        codes << 4095;
    return codes << clear + 1;
}

// One picture of a GIF at frame's place on the screen, its codes of a minimum size packed.
inline QByteArray gifPictureAt(QRect frame, const QByteArray& packedCodes, bool interlaced = false)
{
    char descriptor[10] = {0x2c};
    qToLittleEndian<quint16>(quint16(frame.x()), descriptor + 1);
    qToLittleEndian<quint16>(quint16(frame.y()), descriptor + 3);
    qToLittleEndian<quint16>(quint16(frame.width()), descriptor + 5);
    qToLittleEndian<quint16>(quint16(frame.height()), descriptor + 7);
    descriptor[9] = char(interlaced ? 0x40 : 0);
    return QByteArray(descriptor, 10) + packedCodes;
}

// A GIF of the screen size and a colour table of 2 << depth colours (black, red, green, blue, then black), holding
// blocks.
inline QByteArray gifScreen(QSize screen, int depth, const QByteArray& blocks)
{
    char descriptor[7] = {0, 0, 0, 0, char(0x80 | (depth & 7)), 0, 0};
    qToLittleEndian<quint16>(quint16(screen.width()), descriptor);
    qToLittleEndian<quint16>(quint16(screen.height()), descriptor + 2);
    const int colours = 2 << (depth & 7);
    QByteArray table = QByteArray::fromHex("000000ff000000ff000000ff") + QByteArray(3 * colours, '\0');
    return "GIF89a" + QByteArray(descriptor, 7) + table.left(3 * colours) + blocks + ";";
}

} // namespace testkit
