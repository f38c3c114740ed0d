#pragma once

#include <QByteArray>
#include <QString>

// One pass over an outside picture before any of Qt's readers sees it, so that what the reader then does costs time
// and memory in proportion to the picture shown. Both steps are linear in the bytes and unpack nothing that is not
// pixels. A PNG keeps its critical chunks and transparency (IHDR, PLTE, tRNS, IDAT, IEND): its texts, profiles and
// private chunks are never inflated. A JPEG keeps its tables, frame and at most kMaxScans scans among kMaxMarkers
// markers, the colour markers (APP0, APP14) and nothing else of its APPn or comments. A GIF keeps its first picture
// and that picture's transparency. A BMP is kept as it is once its header agrees with its length.
namespace picturewalk {

constexpr int kMaxScans = 64;
constexpr int kMaxMarkers = 256;

// The name of the reader for the format the first bytes name ("png", "jpeg", "gif" or "bmp"), or null.
const char* formatOf(const QByteArray& bytes);

// The picture rewritten to what a reader needs to show it, or empty with why saying why it is refused.
QByteArray rewritten(const QByteArray& bytes, QString& why);

// Whether the pixels of a rewritten PNG or GIF unpack to no more than their header's size holds (a reader goes on
// unpacking whatever follows), with neither side over maxSide; judged by unpacking at most that much. JPEG and BMP
// are bounded by rewritten alone. For any bytes; meant for what rewritten returned, after its size was accepted.
bool unpacksWithin(const QByteArray& rewritten, int maxSide, QString& why);

} // namespace picturewalk
