#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

// The pictures one outside page may decode. Only PNG, JPEG, GIF and BMP, told from their first bytes before any
// decoder sees them, walked and rewritten to what a picture needs (picturewalk) and decoded from the rewritten bytes by
// that format's reader alone (no SVG, ICO, XPM or other plugin ever runs on a page's bytes). A picture whose header
// says it is wider or higher than kMaxSide is refused before it is decoded; the page counts the size the walk found,
// and a decoded picture of any other size is refused. A page decodes at most kMaxPictures pictures and kMaxPagePixels pixels in all, data: pictures and
// pictures from the web included; each picture asked for counts before any of its bytes is read. The page's builder
// asks once per file (or data) however many names lead to it.
class PagePictures
{
public:
    // The largest picture file or data read.
    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;
    static constexpr int kMaxSide = 2048;
    static constexpr int kMaxPictures = 64;
    static constexpr qint64 kMaxPagePixels = 16 * 1024 * 1024;

    // The picture in bytes, or a null image with why saying why it is not shown.
    QImage decode(const QByteArray& bytes, QString& why);
    // The picture in the regular file at path (the canonical path the caller checked; it is the one opened).
    QImage readFile(const QString& path, QString& why);
    // The picture of a data: address.
    QImage readData(const QUrl& address, QString& why);

    // The pictures asked for, refused ones included.
    int count() const { return m_count; }
    qint64 pixels() const { return m_pixels; }

private:
    bool counted(QString& why);
    QImage decodeCounted(const QByteArray& bytes, QString& why);

    int m_count = 0;
    qint64 m_pixels = 0;
};
