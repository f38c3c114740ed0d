#include "ui/picture_walk_parts.h"

#include <array>

// GIF: the first picture with its transparency, and codes counted only as far as the picture's pixels.
namespace picturewalk::parts {

namespace {

constexpr qsizetype kGifScreen = 13; // the header and the logical screen descriptor
constexpr qsizetype kGifDescriptor = 10;

qsizetype colourTableBytes(uchar packed)
{
    return (packed & 0x80) != 0 ? 3 * (qsizetype(2) << (packed & 7)) : 0;
}

// The offset after the data sub-blocks that begin at offset (after their terminator), or -1 when they run past the
// data.
qsizetype afterSubBlocks(const Bytes& in, qsizetype offset)
{
    while (in.holds(offset, 1)) {
        const uchar size = in.byte(offset);
        if (size == 0)
            return offset + 1;
        offset += 1 + size;
    }
    return -1;
}

qsizetype noImage(QString& why, const char* reason)
{
    why = QString::fromLatin1(reason);
    return -1;
}

// The offset of the first image descriptor, with the last graphic control extension before it (-1 if none); or -1
// with why when the blocks before it are malformed.
qsizetype firstGifImage(const Bytes& in, qsizetype& control, QString& why)
{
    if (!in.holds(0, kGifScreen))
        return noImage(why, "a GIF that ends in its header");
    qsizetype offset = kGifScreen + colourTableBytes(in.byte(10));
    control = -1;
    while (in.holds(offset, 1)) {
        const uchar introducer = in.byte(offset);
        if (introducer == 0x2c)
            return offset;
        if (introducer == 0x3b)
            return noImage(why, "a GIF without a picture");
        if (introducer != 0x21)
            return noImage(why, "a GIF block of no known kind");
        const qsizetype after = in.holds(offset, 2) ? afterSubBlocks(in, offset + 2) : -1;
        if (after < 0)
            break;
        if (in.byte(offset + 1) == 0xf9)
            control = offset;
        offset = after;
    }
    return noImage(why, "a GIF that ends before its picture");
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
            made = code < m_next ? m_lengths[code] : m_lengths[m_previous] + 1;
            if (m_next < int(m_lengths.size())) {
                m_lengths[m_next] = quint16(m_lengths[m_previous] + 1);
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

QByteArray rewrittenGif(const Bytes& in, QString& why)
{
    qsizetype control = -1;
    const qsizetype image = firstGifImage(in, control, why);
    if (image < 0)
        return {};
    if (!in.holds(image, kGifDescriptor))
        return refuse(why, "a GIF that ends in its picture's descriptor");
    const qsizetype lzwSize = image + kGifDescriptor + colourTableBytes(in.byte(image + 9));
    if (!in.holds(lzwSize, 1))
        return refuse(why, "a GIF that ends in its picture's descriptor");
    if (in.byte(lzwSize) < 2 || in.byte(lzwSize) > 8)
        return refuse(why, "a GIF picture of no valid code size");
    const qsizetype end = afterSubBlocks(in, lzwSize + 1);
    if (end < 0)
        return refuse(why, "a GIF picture that runs past the end of the data");
    QByteArray out;
    out.reserve(end - image + kGifScreen + 1024);
    in.copy(out, 0, kGifScreen + colourTableBytes(in.byte(10)));
    if (control >= 0)
        in.copy(out, control, afterSubBlocks(in, control + 2) - control);
    in.copy(out, image, end - image);
    out.append(char(0x3b));
    return out;
}

bool gifUnpacksWithin(const Bytes& in, int maxSide, QString& why)
{
    qsizetype control = -1;
    const qsizetype image = firstGifImage(in, control, why);
    if (image < 0)
        return false;
    if (!in.holds(image, kGifDescriptor))
        return refused(why, "a GIF that ends in its picture's descriptor");
    const quint32 width = in.le16(image + 5);
    const quint32 height = in.le16(image + 7);
    if (width > quint32(maxSide) || height > quint32(maxSide) || in.le16(6) > quint32(maxSide) ||
        in.le16(8) > quint32(maxSide))
        return sideRefused(why, maxSide);
    qsizetype offset = image + kGifDescriptor + colourTableBytes(in.byte(image + 9));
    if (!in.holds(offset, 1) || in.byte(offset) < 2 || in.byte(offset) > 8)
        return refused(why, "a GIF picture of no valid code size");
    LzwCount count(in.byte(offset), qint64(width) * height);
    for (++offset; in.holds(offset, 1) && in.byte(offset) != 0; offset += 1 + in.byte(offset)) {
        const qsizetype end = offset + 1 + in.byte(offset);
        if (!in.holds(end, 0))
            return refused(why, "a GIF picture that runs past the end of the data");
        for (qsizetype at = offset + 1; at < end; ++at)
            if (!count.take(in.byte(at), why))
                return false;
    }
    return true;
}

} // namespace picturewalk::parts
