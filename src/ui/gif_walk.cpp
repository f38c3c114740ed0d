#include "ui/picture_walk_parts.h"

#include <QtEndian>

#include "ui/page_pictures.h"

#include <array>

// GIF: the first picture with its transparency, on its screen when it fits there (else on a screen of its own size),
// and codes counted only as far as the picture's pixels.
namespace picturewalk::parts {

namespace {

constexpr qsizetype kGifHeader = 6;
constexpr qsizetype kGifScreen = 7; // the logical screen descriptor

qint64 colourTableBytes(uchar packed)
{
    return (packed & 0x80) != 0 ? 3 * (qint64(2) << (packed & 7)) : 0;
}

// Reads past data sub-blocks and their terminator; false when they run past the data.
bool skipSubBlocks(Cursor& in)
{
    for (uchar size = in.byte(); in.ok() && size != 0; size = in.byte())
        in.skip(size);
    return in.ok();
}

// Counts the pixels the picture's LZW codes make, as a reader decodes them, up to the pixels the picture holds.
class LzwCount
{
public:
    LzwCount(int minimumSize, qint64 pixels)
        : m_clear(1 << minimumSize)
        , m_minimumSize(minimumSize)
        , m_limit(pixels)
    {
        m_lengths.fill(1);
        restart();
    }

    // Takes one byte of code data; false with why when the codes make more pixels than the picture holds, name a
    // code not yet made, or go on long after their end (a reader resumes there).
    bool take(uchar byte, QString& why)
    {
        if (m_ended)
            return ++m_afterEnd <= 255 || refused(why, "GIF picture data long after its end");
        m_bits |= quint32(byte) << m_held;
        m_held += 8;
        while (m_held >= m_codeSize && !m_ended) {
            const int code = int(m_bits & ((1u << m_codeSize) - 1));
            m_bits >>= m_codeSize;
            m_held -= m_codeSize;
            if (!decoded(code, why))
                return false;
        }
        return true;
    }

private:
    void restart()
    {
        m_codeSize = m_minimumSize + 1;
        m_next = m_clear + 2;
        m_previous = -1;
    }

    bool decoded(int code, QString& why)
    {
        if (code == m_clear) {
            restart();
            return true;
        }
        if (code == m_clear + 1) {
            m_ended = true;
            return true;
        }
        qint64 made = 1;
        if (m_previous < 0) {
            if (code > m_clear)
                return refused(why, "a GIF code not yet made");
        } else {
            if (code > m_next)
                return refused(why, "a GIF code not yet made");
            made = code < m_next ? m_lengths[std::size_t(code)] : m_lengths[std::size_t(m_previous)] + 1;
            if (m_next < int(m_lengths.size())) {
                m_lengths[std::size_t(m_next)] = quint16(m_lengths[std::size_t(m_previous)] + 1);
                if (++m_next == 1 << m_codeSize && m_codeSize < 12)
                    ++m_codeSize;
            }
        }
        m_previous = code;
        m_pixels += made;
        return m_pixels <= m_limit || refused(why, "GIF picture data beyond what its size holds");
    }

    std::array<quint16, 4096> m_lengths; // the pixels each code makes
    const int m_clear;
    const int m_minimumSize;
    const qint64 m_limit;
    int m_codeSize = 0;
    int m_next = 0;
    int m_previous = -1;
    quint32 m_bits = 0;
    int m_held = 0;
    qint64 m_pixels = 0;
    bool m_ended = false;
    int m_afterEnd = 0;
};

} // namespace

Walked walkedGif(const QByteArray& bytes, QString& why)
{
    Cursor in(bytes);
    const QByteArrayView header = in.take(kGifHeader);
    QByteArray screen = in.take(kGifScreen).toByteArray();
    const QByteArrayView colours = in.take(colourTableBytes(screen.isEmpty() ? 0 : uchar(screen[4])));
    if (!in.ok())
        return refuse(why, "a GIF that ends in its header");
    // The blocks before the first picture: only the last graphic control (its transparency) is kept.
    QByteArrayView control;
    for (;;) {
        const uchar introducer = in.byte();
        if (!in.ok())
            return refuse(why, "a GIF that ends before its picture");
        if (introducer == 0x2c)
            break;
        if (introducer == 0x3b)
            return refuse(why, "a GIF without a picture");
        if (introducer != 0x21)
            return refuse(why, "a GIF block of no known kind");
        const qsizetype start = in.offset() - 1;
        const uchar label = in.byte();
        if (!skipSubBlocks(in))
            return refuse(why, "a GIF that ends before its picture");
        if (label == 0xf9)
            control = QByteArrayView(bytes).sliced(start, in.offset() - start);
    }
    const qsizetype image = in.offset() - 1;
    QByteArray descriptor = QByteArray(1, '\x2c') + in.take(9).toByteArray();
    if (!in.ok())
        return refuse(why, "a GIF that ends in its picture's descriptor");
    const int width = qFromLittleEndian<quint16>(descriptor.constData() + 5);
    const int height = qFromLittleEndian<quint16>(descriptor.constData() + 7);
    if (width == 0 || height == 0)
        return refuse(why, "a GIF picture of no pixels");
    in.skip(colourTableBytes(uchar(descriptor[9])));
    const qsizetype codeSizeAt = in.offset();
    const uchar codeSize = in.byte();
    if (!in.ok())
        return refuse(why, "a GIF that ends in its picture's descriptor");
    if (codeSize < 2 || codeSize > 8)
        return refuse(why, "a GIF picture of no valid code size");
    if (!skipSubBlocks(in))
        return refuse(why, "a GIF picture that runs past the end of the data");

    // A reader decodes the whole logical screen, whatever the picture's size and place on it (a side of none is taken
    // to reach the picture's far edge), and the picture's codes whatever of it lies off the screen. The screen is
    // kept when the picture is no larger on either side, so the size counted bounds the codes too, and when it is
    // within a page picture's sides; otherwise it is written as the picture's own, with the picture at its corner.
    const int left = qFromLittleEndian<quint16>(descriptor.constData() + 1);
    const int top = qFromLittleEndian<quint16>(descriptor.constData() + 3);
    const int screenWidth = qFromLittleEndian<quint16>(screen.constData());
    const int screenHeight = qFromLittleEndian<quint16>(screen.constData() + 2);
    const QSize decoded(screenWidth != 0 ? screenWidth : left + width, screenHeight != 0 ? screenHeight : top + height);
    Walked picture;
    picture.format = "gif";
    picture.frame = QSize(width, height);
    picture.size = decoded;
    if (width > decoded.width() || height > decoded.height() || decoded.width() > PagePictures::kMaxSide ||
        decoded.height() > PagePictures::kMaxSide) {
        qToLittleEndian<quint16>(quint16(width), screen.data());
        qToLittleEndian<quint16>(quint16(height), screen.data() + 2);
        qToLittleEndian<quint16>(0, descriptor.data() + 1);
        qToLittleEndian<quint16>(0, descriptor.data() + 3);
        picture.size = picture.frame;
    }
    QByteArray& out = picture.bytes;
    out.reserve(in.offset() - image + kGifHeader + kGifScreen + colours.size() + control.size() + 1);
    out += header;
    out += screen;
    out += colours;
    out += control;
    out += descriptor;
    const qsizetype afterDescriptor = image + descriptor.size();
    out += QByteArrayView(bytes).sliced(afterDescriptor, in.offset() - afterDescriptor);
    out.append(char(0x3b));
    const qsizetype shift = out.size() - 1 - in.offset(); // where the kept picture's bytes moved to
    picture.codeSize = codeSize;
    picture.packed.append({codeSizeAt + 1 + shift, in.offset() - codeSizeAt - 1});
    return picture;
}

bool gifUnpacksWithin(const Walked& picture, QString& why)
{
    if (picture.packed.size() != 1)
        return refused(why, "a GIF without a picture");
    Cursor in(picture.bytes);
    in.skip(picture.packed.first().first);
    LzwCount count(picture.codeSize, qint64(picture.frame.width()) * picture.frame.height());
    for (uchar size = in.byte(); in.ok() && size != 0; size = in.byte()) {
        const QByteArrayView block = in.take(size);
        for (const char byte : block)
            if (!count.take(uchar(byte), why))
                return false;
    }
    return in.ok() || refused(why, "a GIF picture that runs past the end of the data");
}

} // namespace picturewalk::parts
