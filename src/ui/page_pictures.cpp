#include "ui/page_pictures.h"

#include "ui/doc_file.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// The format the first bytes name, or null: the reader of that format alone reads the picture.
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

bool withinSide(const QSize& size)
{
    return size.width() <= PagePictures::kMaxSide && size.height() <= PagePictures::kMaxSide;
}

} // namespace

QImage PagePictures::decode(const QByteArray& bytes, QString& why)
{
    const char* format = formatOf(bytes);
    if (format == nullptr) {
        why = QStringLiteral("not a PNG, JPEG, GIF or BMP picture");
        return {};
    }
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        why = QStringLiteral("no picture size in its header");
        return {};
    }
    if (!withinSide(size)) {
        why = QStringLiteral("larger than %1 x %1").arg(kMaxSide);
        return {};
    }
    if (m_count >= kMaxPictures) {
        why = QStringLiteral("more than %1 pictures on the page").arg(kMaxPictures);
        return {};
    }
    const qint64 pixels = qint64(size.width()) * size.height();
    if (m_pixels + pixels > kMaxPagePixels) {
        why = QStringLiteral("over the page's %1 megapixels").arg(kMaxPagePixels / (1024 * 1024));
        return {};
    }
    // Counted before decoding: a picture that fails still took its share of the time.
    ++m_count;
    m_pixels += pixels;
    const QImage image = reader.read();
    if (image.isNull()) {
        why = QStringLiteral("not a picture");
        return {};
    }
    // Held to the bounds again as decoded, should a reader make more of the bytes than their header said.
    m_pixels += qint64(image.width()) * image.height() - pixels;
    if (!withinSide(image.size()) || m_pixels > kMaxPagePixels) {
        why = QStringLiteral("decoded larger than its header says");
        return {};
    }
    return image;
}

QImage PagePictures::readFile(const QString& path, QString& why)
{
    QByteArray bytes;
    if (!docfile::read(path, kMaxBytes, bytes, why))
        return {};
    return decode(bytes, why);
}

QImage PagePictures::readData(const QUrl& address, QString& why)
{
    const QByteArray text = address.toEncoded();
    // Base64 takes four characters for three bytes.
    if (text.size() > kMaxBytes / 3 * 4 + 1024) {
        why = QStringLiteral("data address too large");
        return {};
    }
    const qsizetype comma = text.indexOf(',');
    if (comma < 0) {
        why = QStringLiteral("malformed data address");
        return {};
    }
    const QByteArray header = text.mid(5, comma - 5); // after "data:"
    const QByteArray payload = QByteArray::fromPercentEncoding(text.mid(comma + 1));
    if (!header.endsWith(";base64"))
        return decode(payload, why);
    const auto decoded = QByteArray::fromBase64Encoding(payload);
    if (!decoded) {
        why = QStringLiteral("malformed data address");
        return {};
    }
    return decode(*decoded, why);
}
