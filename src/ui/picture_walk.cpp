#include "ui/picture_walk.h"

#include "ui/picture_walk_parts.h"

namespace picturewalk {

using namespace parts;

namespace {

QByteArray checkedBmp(const QByteArray& bytes, const Bytes& in, QString& why)
{
    if (!in.holds(0, 18))
        return refuse(why, "a BMP that ends in its header");
    const quint32 headerSize = in.le32(14);
    if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 64 &&
        headerSize != 108 && headerSize != 124)
        return refuse(why, "a BMP header of no known size");
    if (!in.holds(14, headerSize))
        return refuse(why, "a BMP that ends in its header");
    const quint32 pixels = in.le32(10);
    qint64 width = 0;
    qint64 height = 0;
    quint32 bits = 0;
    quint32 compression = 0;
    if (headerSize == 12) {
        width = in.le16(18);
        height = in.le16(20);
        bits = in.le16(24);
    } else {
        width = qint32(in.le32(18));
        height = qAbs(qint64(qint32(in.le32(22))));
        bits = in.le16(28);
        compression = in.le32(30);
    }
    if (width <= 0 || height <= 0)
        return refuse(why, "a BMP of no pixels");
    if (pixels < 14 + headerSize || pixels > quint32(in.size()))
        return refuse(why, "a BMP whose pixels lie outside the data");
    const bool runs = (compression == 1 && bits == 8) || (compression == 2 && bits == 4);
    const bool fields = compression == 3 && (bits == 16 || bits == 32);
    const bool plain = compression == 0 &&
                       (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!runs && !fields && !plain)
        return refuse(why, "a BMP of no kind the reader shows");
    const qint64 stride = (width * bits + 31) / 32 * 4;
    if (!runs && height > (in.size() - qint64(pixels)) / stride)
        return refuse(why, "a BMP whose pixels run past the end of the data");
    return bytes;
}

} // namespace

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

QByteArray rewritten(const QByteArray& bytes, QString& why)
{
    const char* format = formatOf(bytes);
    const Bytes in(bytes);
    if (format == nullptr)
        return refuse(why, "not a PNG, JPEG, GIF or BMP picture");
    if (format[0] == 'p')
        return rewrittenPng(in, why);
    if (format[0] == 'j')
        return rewrittenJpeg(in, why);
    if (format[0] == 'g')
        return rewrittenGif(in, why);
    return checkedBmp(bytes, in, why);
}

bool unpacksWithin(const QByteArray& rewritten, int maxSide, QString& why)
{
    const char* format = formatOf(rewritten);
    const Bytes in(rewritten);
    // Within a bound the sums below cannot overflow.
    maxSide = qBound(0, maxSide, 1 << 20);
    if (format == nullptr)
        return refused(why, "not a PNG, JPEG, GIF or BMP picture");
    if (format[0] == 'p')
        return pngUnpacksWithin(in, maxSide, why);
    if (format[0] == 'g')
        return gifUnpacksWithin(in, maxSide, why);
    return true;
}

} // namespace picturewalk
