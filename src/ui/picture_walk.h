#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

#include <utility>

// One pass over an outside picture before any of Qt's readers sees it, so that what the reader then does costs time
// and memory in proportion to the picture shown. The walk reads each picture once, through checked reads, and finds
// the size a reader decodes, which is what the page's budget counts. It unpacks nothing; what it keeps of the packed
// pixels is unpacked later only as far as that size holds. A PNG keeps its critical chunks and transparency (IHDR,
// PLTE, tRNS, IDAT, IEND): its texts, profiles and private chunks are never inflated. A JPEG keeps its tables, frame
// and at most kMaxScans scans among kMaxMarkers markers, the colour markers (APP0, APP14) and nothing else of its
// APPn or comments; it is coded with Huffman codes and its scans code each band once and refine each bit of it once,
// going down. A GIF keeps its first picture and that picture's transparency, on its screen when the picture is no
// larger (else on a screen written as the picture's own). A BMP is kept as it is once its header agrees with its
// length.
namespace picturewalk {

constexpr int kMaxScans = 64;
constexpr int kMaxMarkers = 256;

struct Walked
{
    QByteArray bytes;             // what a reader is given; empty when refused
    const char* format = nullptr; // the reader's name: "png", "jpeg", "gif" or "bmp"
    QSize size;                   // the pixels a reader makes of bytes, as their header says
    // For PNG and GIF, the packed pixels: where they lie in bytes (PNG: each IDAT's data; GIF: the sub-blocks after
    // the code size) and the minimum LZW code size of a GIF.
    QList<std::pair<qsizetype, qsizetype>> packed;
    int codeSize = 0;
    QSize frame;             // a GIF's picture, whose pixels its codes make wherever it lies on the screen
    bool interlaced = false; // a PNG's Adam7
    int bitsPerPixel = 0;    // a PNG's
};

// The name of the reader for the format the first bytes name ("png", "jpeg", "gif" or "bmp"), or null.
const char* formatOf(const QByteArray& bytes);

// The picture rewritten to what a reader needs to show it, with its size; empty bytes with why saying why when it is
// refused.
Walked walk(const QByteArray& bytes, QString& why);

// Whether the pixels of a walked PNG or GIF unpack to no more than their size holds (a reader goes on unpacking
// whatever follows), judged by unpacking at most that much; JPEG and BMP are bounded by the walk alone. Meant to be
// asked once the size is accepted.
bool unpacksWithin(const Walked& picture, QString& why);

} // namespace picturewalk
