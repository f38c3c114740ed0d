#include "ui/page_pictures.h"

#include "ui/doc_file.h"
#include "ui/picture_walk.h"

#include <QBuffer>
#include <QImageReader>

namespace {

bool withinSide(const QSize& size)
{
    return size.width() <= PagePictures::kMaxSide && size.height() <= PagePictures::kMaxSide;
}

} // namespace

QImage PagePictures::decode(const QByteArray& bytes, QString& why)
{
    return counted(why) ? decodeCounted(bytes, why) : QImage();
}

bool PagePictures::counted(QString& why)
{
    // Before any of the picture is read: one that fails, even in its header, took its share of the time.
    if (m_count >= kMaxPictures) {
        why = QStringLiteral("more than %1 pictures on the page").arg(kMaxPictures);
        return false;
    }
    ++m_count;
    return true;
}

QImage PagePictures::decodeCounted(const QByteArray& bytes, QString& why)
{
    // The reader sees only the rewritten bytes: no text, profile or other chunk it would unpack before the size. The
    // walk reads the picture once and finds the size the reader decodes; that size is what the page counts.
    const picturewalk::Walked picture = picturewalk::walk(bytes, why);
    if (picture.bytes.isEmpty())
        return {};
    if (!withinSide(picture.size)) {
        why = QStringLiteral("larger than %1 x %1").arg(kMaxSide);
        return {};
    }
    const qint64 pixels = qint64(picture.size.width()) * picture.size.height();
    if (m_pixels + pixels > kMaxPagePixels) {
        why = QStringLiteral("over the page's %1 megapixels").arg(kMaxPagePixels / (1024 * 1024));
        return {};
    }
    m_pixels += pixels;
    // Unpacked only once the size is accepted, and only as far as that size holds.
    if (!picturewalk::unpacksWithin(picture, why))
        return {};
    QByteArray data = picture.bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, picture.format);
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    const QImage image = reader.read();
    if (image.isNull()) {
        why = QStringLiteral("not a picture");
        return {};
    }
    // Held to the size counted, should a reader make more of the bytes than their header said.
    if (image.size() != picture.size) {
        m_pixels += qMax<qint64>(0, qint64(image.width()) * image.height() - pixels);
        why = QStringLiteral("decoded at another size than its header says");
        return {};
    }
    return image;
}

QImage PagePictures::readFile(const QString& path, QString& why)
{
    QByteArray bytes;
    if (!counted(why) || !docfile::read(path, kMaxBytes, bytes, why))
        return {};
    return decodeCounted(bytes, why);
}

QImage PagePictures::readData(const QUrl& address, QString& why)
{
    if (!counted(why))
        return {};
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
        return decodeCounted(payload, why);
    const auto decoded = QByteArray::fromBase64Encoding(payload);
    if (!decoded) {
        why = QStringLiteral("malformed data address");
        return {};
    }
    return decodeCounted(*decoded, why);
}
