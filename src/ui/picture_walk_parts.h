#pragma once

#include <QByteArray>
#include <QString>

// What the walk of each picture format shares: bounded reads of the bytes, and refusals that say why.
namespace picturewalk::parts {

// The bytes of a picture with reads that check their bounds.
class Bytes
{
public:
    explicit Bytes(const QByteArray& bytes)
        : m_data(reinterpret_cast<const uchar*>(bytes.constData()))
        , m_size(bytes.size())
    {
    }
    qsizetype size() const { return m_size; }
    const uchar* at(qsizetype offset) const { return m_data + offset; }
    bool holds(qsizetype offset, qint64 count) const { return offset >= 0 && count >= 0 && count <= m_size - offset; }
    uchar byte(qsizetype offset) const { return m_data[offset]; }
    quint32 be16(qsizetype offset) const { return quint32(m_data[offset]) << 8 | m_data[offset + 1]; }
    quint32 be32(qsizetype offset) const { return be16(offset) << 16 | be16(offset + 2); }
    quint32 le16(qsizetype offset) const { return quint32(m_data[offset + 1]) << 8 | m_data[offset]; }
    quint32 le32(qsizetype offset) const { return le16(offset + 2) << 16 | le16(offset); }
    void copy(QByteArray& to, qsizetype offset, qsizetype count) const
    {
        to.append(reinterpret_cast<const char*>(m_data + offset), count);
    }

private:
    const uchar* m_data;
    qsizetype m_size;
};

inline QByteArray refuse(QString& why, const char* reason)
{
    why = QString::fromLatin1(reason);
    return {};
}

inline bool refused(QString& why, const char* reason)
{
    why = QString::fromLatin1(reason);
    return false;
}

inline bool sideRefused(QString& why, int maxSide)
{
    why = QStringLiteral("larger than %1 x %1").arg(maxSide);
    return false;
}

// Each format's walk: the rewritten picture (empty, with why, when refused), and for PNG and GIF whether its pixels
// unpack within their size.
QByteArray rewrittenPng(const Bytes& in, QString& why);
bool pngUnpacksWithin(const Bytes& in, int maxSide, QString& why);
QByteArray rewrittenGif(const Bytes& in, QString& why);
bool gifUnpacksWithin(const Bytes& in, int maxSide, QString& why);
QByteArray rewrittenJpeg(const Bytes& in, QString& why);

} // namespace picturewalk::parts
