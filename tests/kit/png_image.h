#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QImageWriter>

namespace testkit {

// image as Qt's writer of format writes it (progressively where it can, at a quality of 0 to 100 or its default).
inline QByteArray writtenByQt(const QImage& image, const char* format, bool progressive = false, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// A green picture of size as Qt's writer of format writes it.
inline QByteArray writtenByQt(const char* format, QSize size = QSize(40, 40), bool progressive = false)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::green);
    return writtenByQt(image, format, progressive);
}

// A picture of one colour as PNG bytes (40 x 40 unless told): an image a page can name, told apart by its colour.
inline QByteArray pngOf(QColor colour, QSize size = QSize(40, 40))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace testkit
