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
    uchar byte() { return uchar(number(1, false)); }
    quint32 be16() { return number(2, false); }
    quint32 be32() { return number(4, false); }
    quint32 le16() { return number(2, true); }
    quint32 le32() { return number(4, true); }

private:
    // A number of count bytes, read whole or not at all.
    quint32 number(int count, bool littleEndian)
    {
        const QByteArrayView bytes = take(count);
        quint32 value = 0;
        for (qsizetype i = 0; i < bytes.size(); ++i)
            value |= quint32(uchar(bytes[i])) << (8 * (littleEndian ? i : bytes.size() - 1 - i));
        return value;
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
    bool m_ok = true;
};

} // namespace picturewalk
