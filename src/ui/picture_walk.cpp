/*
 * Sorts a picture by its signature and hands it to its format's walk, and for PNG and GIF to the
 * later unpacking check; the BMP walk lives here. A BMP is checked but never rewritten: once its
 * header's size, kind and pixel offset agree with the data, the same bytes are kept with the size
 * the header gives.
 */
#include "ui/picture_walk.h"

#include "ui/picture_walk_parts.h"

#include <cstring>

namespace picturewalk {

using namespace parts;

Walked parts::walkedBmp(const QByteArray& bytes, QString& why)
{
    Cursor in(bytes);
    // Passes "BM", the file size and the reserved fields, so the pixel offset is read at byte 10
    // and the info header's size at 14.
    in.skip(10);
    const quint32 pixels = in.le32();
    const quint32 headerSize = in.le32();
    if (!in.ok())
        return refuse(why, "a BMP that ends in its header");
    // Only these header sizes are taken, since the fields read below differ between the 12-byte
    // header and the longer ones.
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 64 &&
        headerSize != 108 && headerSize != 124)
        return refuse(why, "a BMP header of no known size");
    qint64 width = 0;
    qint64 height = 0;
    quint32 bits = 0;
    quint32 compression = 0;
    if (headerSize == 12) {
        width = in.le16();
        height = in.le16();
        in.skip(2); // planes
        bits = in.le16();
    } else {
        width = qint32(in.le32());
        // A negative height only flips the row order, so its magnitude is the picture's height.
        height = qAbs(qint64(qint32(in.le32())));
        in.skip(2);
        bits = in.le16();
        compression = in.le32();
    }
    // The 12-byte header has been read whole (size, two 16-bit sides, planes, bits); the others
    // have been read up to their compression, 20 bytes, so a 40-byte header skips 20 more. A short
    // header fails the cursor here.
    in.skip(qint64(headerSize) - (headerSize == 12 ? 12 : 20));
    if (!in.ok())
        return refuse(why, "a BMP that ends in its header");
    if (width <= 0 || height <= 0)
        return refuse(why, "a BMP of no pixels");
    // The pixels must start after the 14-byte file header and the info header, and no later than
    // the data's end.
    if (pixels < 14 + headerSize || pixels > quint32(bytes.size()))
        return refuse(why, "a BMP whose pixels lie outside the data");
    const bool runs = (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
    const bool fields = compression == 3 && (bits == 16 || bits == 32);
    const bool plain = compression == 0 &&
                       (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!runs && !fields && !plain)
        return refuse(why, "a BMP of no kind the reader shows");
    // Rows are padded to whole 32-bit words: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12
    // bytes.
    const qint64 stride = (width * bits + 31) / 32 * 4;
    // Run-length pixels have no fixed row size, so only the others are checked against the data
    // left, dividing by the stride rather than multiplying the height.
    if (!runs && height > (bytes.size() - qint64(pixels)) / stride)
        return refuse(why, "a BMP whose pixels run past the end of the data");
    // Beyond these a side is refused anyway; within them it fits a QSize.
    Walked picture;
    picture.bytes = bytes;
    picture.format = "bmp";
    picture.size = QSize(int(qMin<qint64>(width, 1 << 30)), int(qMin<qint64>(height, 1 << 30)));
    return picture;
}

// Returns a string literal, which walk and unpacksWithin compare by content; a BMP is named by its
// first two bytes alone.
const char* formatOf(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return "png";
    if (bytes.startsWith("\xff\xd8\xff"))
        return "jpeg";
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return "gif";
    if (bytes.startsWith("BM"))
        return "bmp";
    return nullptr;
}

Walked walk(const QByteArray& bytes, QString& why)
{
    const char* format = formatOf(bytes);
    if (format == nullptr)
        return refuse(why, "not a PNG, JPEG, GIF or BMP picture");
    if (std::strcmp(format, "png") == 0)
        return walkedPng(bytes, why);
    if (std::strcmp(format, "jpeg") == 0)
        return walkedJpeg(bytes, why);
    if (std::strcmp(format, "gif") == 0)
        return walkedGif(bytes, why);
    return walkedBmp(bytes, why);
}

// A refused walk (empty bytes or no format) is refused again here; JPEG and BMP pass, as their
// walks already bound them.
bool unpacksWithin(const Walked& picture, QString& why)
{
    if (picture.bytes.isEmpty() || picture.format == nullptr)
        return refused(why, "not a PNG, JPEG, GIF or BMP picture");
    if (std::strcmp(picture.format, "png") == 0)
        return pngUnpacksWithin(picture, why);
    if (std::strcmp(picture.format, "gif") == 0)
        return gifUnpacksWithin(picture, why);
    return true;
}

} // namespace picturewalk
