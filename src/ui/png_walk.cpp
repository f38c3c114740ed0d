#include "ui/picture_walk_parts.h"

#include <zlib.h>

#include <array>
#include <cstring>

// PNG: the critical chunks and transparency, and pixel data unpacked only as far as the header's size holds.
namespace picturewalk::parts {

namespace {

constexpr qsizetype kPngSignature = 8;

bool isLetter(uchar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// One chunk at offset: its length and type, or false when it is malformed or runs past the data.
bool pngChunk(const Bytes& in, qsizetype offset, quint32& length, const uchar*& type, QString& why)
{
    if (!in.holds(offset, 12))
        return refused(why, "a PNG that ends before its IEND chunk");
    length = in.be32(offset);
    type = in.at(offset + 4);
    if (length > 0x7fffffffu || !in.holds(offset + 12, length))
        return refused(why, "a PNG chunk runs past the end of the data");
    if (!isLetter(type[0]) || !isLetter(type[1]) || !isLetter(type[2]) || !isLetter(type[3]))
        return refused(why, "a PNG chunk of no type");
    return true;
}

bool isType(const uchar* type, const char* name)
{
    return std::memcmp(type, name, 4) == 0;
}

// The bytes the inflated pixel data of a PNG holds: each row of each pass with its filter byte.
qint64 pngDataBytes(quint32 width, quint32 height, int bitsPerPixel, bool interlaced)
{
    const auto rows = [bitsPerPixel](qint64 across, qint64 down) {
        return across == 0 || down == 0 ? 0 : down * (1 + (across * bitsPerPixel + 7) / 8);
    };
    if (!interlaced)
        return rows(width, height);
    // Adam7: the first column and row of each pass, and their steps.
    static constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                          {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    qint64 total = 0;
    for (const auto& pass : kPasses) {
        const qint64 across = width > quint32(pass[0]) ? (width - pass[0] + pass[2] - 1) / pass[2] : 0;
        const qint64 down = height > quint32(pass[1]) ? (height - pass[1] + pass[3] - 1) / pass[3] : 0;
        total += rows(across, down);
    }
    return total;
}

// The bits of one pixel the header names, or 0 when it names no valid kind.
int pngBitsPerPixel(int depth, int colourType)
{
    const auto depthIn = [depth](std::initializer_list<int> depths) {
        for (const int allowed : depths)
            if (depth == allowed)
                return true;
        return false;
    };
    switch (colourType) {
    case 0:
        return depthIn({1, 2, 4, 8, 16}) ? depth : 0;
    case 2:
        return depthIn({8, 16}) ? depth * 3 : 0;
    case 3:
        return depthIn({1, 2, 4, 8}) ? depth : 0;
    case 4:
        return depthIn({8, 16}) ? depth * 2 : 0;
    case 6:
        return depthIn({8, 16}) ? depth * 4 : 0;
    default:
        return 0;
    }
}

class Inflater
{
public:
    Inflater() { m_ready = inflateInit(&m_stream) == Z_OK; }
    ~Inflater()
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    bool ready() const { return m_ready; }
    z_stream& stream() { return m_stream; }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

} // namespace

QByteArray rewrittenPng(const Bytes& in, QString& why)
{
    QByteArray out;
    out.reserve(in.size());
    in.copy(out, 0, kPngSignature);
    bool palette = false;
    bool transparency = false;
    bool data = false;      // an IDAT came
    bool dataEnded = false; // and another chunk after it
    for (qsizetype offset = kPngSignature;;) {
        quint32 length = 0;
        const uchar* type = nullptr;
        if (!pngChunk(in, offset, length, type, why))
            return {};
        const bool first = offset == kPngSignature;
        if (first != isType(type, "IHDR") || (first && length != 13))
            return refuse(why, "a PNG that does not begin with its header");
        bool keep = first;
        if (isType(type, "IEND")) {
            if (!data)
                return refuse(why, "a PNG without pixel data");
            in.copy(out, offset, 12 + qsizetype(length));
            return out; // whatever follows is not read
        } else if (isType(type, "IDAT")) {
            if (dataEnded)
                return refuse(why, "a PNG whose pixel data is split by other chunks");
            data = keep = true;
        } else if (isType(type, "PLTE")) {
            if (palette || data)
                return refuse(why, "a PNG palette out of place");
            palette = keep = true;
        } else if (isType(type, "tRNS")) {
            // Only where a reader takes it; elsewhere it would be dropped with a warning.
            keep = !transparency && !data;
            transparency = true;
        } else if (!first && (type[0] & 0x20) == 0) {
            return refuse(why, "a PNG chunk no reader knows that a picture needs");
        }
        dataEnded = data && !isType(type, "IDAT");
        if (keep)
            in.copy(out, offset, 12 + qsizetype(length));
        offset += 12 + qsizetype(length);
    }
}

bool pngUnpacksWithin(const Bytes& in, int maxSide, QString& why)
{
    quint32 length = 0;
    const uchar* type = nullptr;
    if (!pngChunk(in, kPngSignature, length, type, why))
        return false;
    if (!isType(type, "IHDR") || length != 13)
        return refused(why, "a PNG that does not begin with its header");
    const qsizetype header = kPngSignature + 8;
    const quint32 width = in.be32(header);
    const quint32 height = in.be32(header + 4);
    const int bitsPerPixel = pngBitsPerPixel(in.byte(header + 8), in.byte(header + 9));
    if (bitsPerPixel == 0 || in.byte(header + 10) != 0 || in.byte(header + 11) != 0 || in.byte(header + 12) > 1)
        return refused(why, "a PNG header of no valid kind");
    if (width == 0 || height == 0)
        return refused(why, "a PNG of no pixels");
    if (width > quint32(maxSide) || height > quint32(maxSide))
        return sideRefused(why, maxSide);
    const qint64 expected = pngDataBytes(width, height, bitsPerPixel, in.byte(header + 12) == 1);

    Inflater inflater;
    if (!inflater.ready())
        return refused(why, "no memory to check the PNG's pixel data");
    z_stream& stream = inflater.stream();
    std::array<Bytef, 16384> buffer;
    qint64 produced = 0;
    bool ended = false;
    for (qsizetype offset = kPngSignature + 12 + 13; !ended;) {
        if (!pngChunk(in, offset, length, type, why))
            return false;
        if (isType(type, "IEND"))
            break;
        if (isType(type, "IDAT")) {
            stream.next_in = const_cast<Bytef*>(in.at(offset + 8));
            stream.avail_in = length;
            for (;;) {
                stream.next_out = buffer.data();
                stream.avail_out = buffer.size();
                const int result = inflate(&stream, Z_NO_FLUSH);
                produced += qint64(buffer.size() - stream.avail_out);
                if (produced > expected)
                    return refused(why, "PNG pixel data beyond what its size holds");
                if (result == Z_STREAM_END) {
                    ended = true;
                    break;
                }
                if (result == Z_BUF_ERROR && stream.avail_in == 0)
                    break; // wants the next chunk
                if (result != Z_OK)
                    return refused(why, "PNG pixel data that does not unpack");
                if (stream.avail_in == 0 && stream.avail_out != 0)
                    break;
            }
        }
        offset += 12 + qsizetype(length);
    }
    return true;
}

} // namespace picturewalk::parts
