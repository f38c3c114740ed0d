#pragma once

#include "tests/kit/png_image.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>

// Pictures that are not what their name says, as an outside page may bring them: an SVG that names another file or
// itself, the same compressed (.svgz), an ICO whose directory lies about the picture it holds.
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

} // namespace testkit
