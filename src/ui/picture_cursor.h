#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Reads through a picture's bytes in order, each read checked. A read past the end fails the cursor for good: it and
// every read after it give zeros and move nothing, so a walk reads on and asks ok() where it decides, as a careful
// decoder's reader does, and no read can reach past the bytes whatever the walk forgets to ask.
namespace picturewalk {

class Cursor
{
public:
    explicit Cursor(QByteArrayView bytes)
        : m_bytes(bytes)
    {
    }

    bool ok() const { return m_ok; }
    qsizetype offset() const { return m_at; }
    qsizetype left() const { return m_ok ? m_bytes.size() - m_at : 0; }
    // What is left, unread (empty once failed).
    QByteArrayView rest() const { return m_ok ? m_bytes.sliced(m_at) : QByteArrayView(); }
    // The next byte without reading it, or -1 when there is none (which fails nothing).
    int peek() const { return left() > 0 ? int(uchar(m_bytes[m_at])) : -1; }

    // The next count bytes, read; empty (and the cursor failed) when fewer are left.
    QByteArrayView take(qint64 count)
    {
        if (!m_ok || count < 0 || count > m_bytes.size() - m_at) {
            m_ok = false;
            return {};
        }
        const QByteArrayView taken = m_bytes.sliced(m_at, qsizetype(count));
        m_at += qsizetype(count);
        return taken;
    }
    void skip(qint64 count) { take(count); }
    uchar byte()
    {
        const QByteArrayView one = take(1);
        return one.isEmpty() ? 0 : uchar(one[0]);
    }
    // Each read in its own statement: the operands of | are read in no set order.
    quint32 be16()
    {
        const quint32 high = byte();
        return high << 8 | byte();
    }
    quint32 be32()
    {
        const quint32 high = be16();
        return high << 16 | be16();
    }
    quint32 le16()
    {
        const quint32 low = byte();
        return low | quint32(byte()) << 8;
    }
    quint32 le32()
    {
        const quint32 low = le16();
        return low | le16() << 16;
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_ok = true;
};

} // namespace picturewalk
