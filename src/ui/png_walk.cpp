/*
 * Walks a PNG chunk by chunk, copying into a new buffer the signature, the header, at most one
 * palette before the pixel data, the first transparency chunk before the pixel data, the one run
 * of pixel data chunks and the end chunk. Other ancillary chunks are dropped and an unknown
 * critical chunk refuses the picture. The walk records where each pixel data chunk's data lies in
 * the copy. pngUnpacksWithin later feeds those ranges in order through one inflate stream and
 * stops once the output passes what the header's size, depth, colour type and interlacing hold.
 */
#include "ui/picture_walk_parts.h"

#include <zlib.h>

#include <array>

// PNG: the critical chunks and transparency, and pixel data unpacked only as far as the header's size holds.
namespace picturewalk::parts {

namespace {

// walk only calls walkedPng once formatOf has matched all eight signature bytes, so they are
// copied as they are and the chunk reads start after them.
constexpr qsizetype kPngSignature = 8;

bool isLetter(uchar c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// One chunk: its length, type and data, read past its CRC; false when it is malformed or runs past the data.
struct Chunk
{
    QByteArrayView type;
    QByteArrayView data;
    qsizetype offset = 0; // where the chunk begins
};

// Reads length, type, data and CRC in order through the cursor, so any short read fails it; the
// offset taken first lets the caller copy the whole chunk, from length to CRC, as it stands.
bool readChunk(Cursor& in, Chunk& chunk, QString& why)
{
    chunk.offset = in.offset();
    const quint32 length = in.be32();
    chunk.type = in.take(4);
    if (!in.ok())
        return refused(why, "a PNG that ends before its IEND chunk");
    // A length above 2^31 - 1 becomes -1, which take refuses, so no oversized count is ever asked
    // for.
    chunk.data = in.take(length > 0x7fffffffu ? -1 : qint64(length));
    // The CRC is passed over, not checked.
    in.skip(4);
    if (!in.ok())
        return refused(why, "a PNG chunk runs past the end of the data");
    // Each of the four type bytes must be an ASCII letter.
    for (const char c : chunk.type)
        if (!isLetter(uchar(c)))
            return refused(why, "a PNG chunk of no type");
    return true;
}

bool isType(QByteArrayView type, const char* name)
{
    return type == QByteArrayView(name, 4);
}

// The bytes the inflated pixel data of a PNG holds: each row of each pass with its filter byte.
qint64 pngDataBytes(quint32 width, quint32 height, int bitsPerPixel, bool interlaced)
{
    // A row is its filter byte plus its pixels rounded up to whole bytes, and a pass with no
    // columns or no rows adds nothing, not even filter bytes. For example, width 10 at 1 bit and
    // height 5 gives 5 * (1 + 2) = 15.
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
        // Columns of the pass, rounded up: width 10 in the first pass (start 0, step 8) gives (10
        // + 7) / 8 = 2. A width no larger than the start gives 0.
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
    // Colour types 0 grey, 2 RGB, 3 palette, 4 grey with alpha and 6 RGBA, each with the depths it
    // allows; 16-bit RGBA gives 64 bits.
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

// Owns one zlib inflate stream. ready is false when inflateInit failed, and only a ready stream is
// ended.
class Inflater
{
public:
    Inflater() { m_ready = inflateInit(&m_stream) == Z_OK; }
    ~Inflater()
    {
        if (m_ready)
            inflateEnd(&m_stream);
    }
    // Not copyable, since a copy of the z_stream would share the state the destructor frees.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;
    bool ready() const { return m_ready; }
    z_stream& stream() { return m_stream; }

private:
    z_stream m_stream{};
    bool m_ready = false;
};

} // namespace

Walked walkedPng(const QByteArray& bytes, QString& why)
{
    Walked picture;
    picture.format = "png";
    QByteArray& out = picture.bytes;
    // The copy is a subset of the input's chunks, so it never outgrows this reservation.
    out.reserve(bytes.size());
    out.append(bytes.constData(), kPngSignature);
    Cursor in(bytes);
    in.skip(kPngSignature);
    bool palette = false;
    bool transparency = false;
    bool data = false;      // an IDAT came
    bool dataEnded = false; // and another chunk after it
    for (;;) {
        Chunk chunk;
        if (!readChunk(in, chunk, why))
            return {};
        const bool first = chunk.offset == kPngSignature;
        // The chunk right after the signature must be IHDR, and no later one may be. Its data is
        // exactly 13 bytes, so none of the header reads below can fail.
        if (first != isType(chunk.type, "IHDR") || (first && chunk.data.size() != 13))
            return refuse(why, "a PNG that does not begin with its header");
        // Any chunk not marked kept below is dropped, including every ancillary chunk the walk
        // does not name.
        bool keep = first;
        if (first) {
            Cursor header(chunk.data);
            const quint32 width = header.be32();
            const quint32 height = header.be32();
            const uchar depth = header.byte();
            const uchar colourType = header.byte();
            const uchar compression = header.byte();
            const uchar filter = header.byte();
            const uchar interlace = header.byte();
            // A bitsPerPixel of 0 marks a depth that the colour type does not allow.
            picture.bitsPerPixel = pngBitsPerPixel(depth, colourType);
            if (picture.bitsPerPixel == 0 || compression != 0 || filter != 0 || interlace > 1)
                return refuse(why, "a PNG header of no valid kind");
            if (width == 0 || height == 0)
                return refuse(why, "a PNG of no pixels");
            // Beyond these a side is refused anyway; within them it fits a QSize.
            picture.size = QSize(int(qMin<quint32>(width, 1u << 30)), int(qMin<quint32>(height, 1u << 30)));
            picture.interlaced = interlace == 1;
        } else if (isType(chunk.type, "IEND")) {
            if (!data)
                return refuse(why, "a PNG without pixel data");
            // IEND ends the walk; nothing after it is checked or copied.
            out += QByteArrayView(bytes).sliced(chunk.offset, in.offset() - chunk.offset);
            return picture; // whatever follows is not read
        } else if (isType(chunk.type, "IDAT")) {
            if (dataEnded)
                return refuse(why, "a PNG whose pixel data is split by other chunks");
            data = keep = true;
            // This chunk is appended at out.size() at the end of the pass, and its data starts
            // after the 4-byte length and the 4-byte type.
            picture.packed.append({out.size() + 8, chunk.data.size()});
        } else if (isType(chunk.type, "PLTE")) {
            if (palette || data)
                return refuse(why, "a PNG palette out of place");
            palette = keep = true;
        } else if (isType(chunk.type, "tRNS")) {
            // Only where a reader takes it; elsewhere it would be dropped with a warning.
            keep = !transparency && !data;
            transparency = true;
        } else if ((uchar(chunk.type[0]) & 0x20) == 0) {
            return refuse(why, "a PNG chunk no reader knows that a picture needs");
        }
        // Set by any chunk after pixel data that is not itself pixel data, so that a later IDAT is
        // refused.
        dataEnded = data && !isType(chunk.type, "IDAT");
        if (keep)
            out += QByteArrayView(bytes).sliced(chunk.offset, in.offset() - chunk.offset);
    }
}

bool pngUnpacksWithin(const Walked& picture, QString& why)
{
    // The most the inflated data may hold, computed from the clamped size and pixel kind the walk
    // stored.
    const qint64 expected = pngDataBytes(quint32(picture.size.width()), quint32(picture.size.height()),
                                         picture.bitsPerPixel, picture.interlaced);
    Inflater inflater;
    if (!inflater.ready())
        return refused(why, "no memory to check the PNG's pixel data");
    z_stream& stream = inflater.stream();
    std::array<Bytef, 16384> buffer;
    qint64 produced = 0;
    // Each range is found again through a checked cursor over the kept bytes and fed, in order,
    // into the one stream.
    for (const auto& [offset, length] : picture.packed) {
        Cursor in(picture.bytes);
        in.skip(offset);
        const QByteArrayView data = in.take(length);
        if (!in.ok())
            return refused(why, "a PNG chunk runs past the end of the data");
        // zlib reads, never writes, through next_in.
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        stream.avail_in = uInt(data.size());
        for (;;) {
            stream.next_out = buffer.data();
            stream.avail_out = buffer.size();
            // Output goes into the same 16 KiB buffer each time and is thrown away; only its count
            // is kept.
            const int result = inflate(&stream, Z_NO_FLUSH);
            produced += qint64(buffer.size() - stream.avail_out);
            // Checked after every call, so at most one buffer's worth past the expected size is
            // ever produced.
            if (produced > expected)
                return refused(why, "PNG pixel data beyond what its size holds");
            if (result == Z_STREAM_END)
                return true;
            // No progress was possible because this chunk's input is used up, so the next chunk is
            // fed.
            if (result == Z_BUF_ERROR && stream.avail_in == 0)
                break; // wants the next chunk
            if (result != Z_OK)
                return refused(why, "PNG pixel data that does not unpack");
            // Input used up with room left in the buffer: the stream needs the next chunk.
            if (stream.avail_in == 0 && stream.avail_out != 0)
                break;
        }
    }
    // Every chunk was fed without passing the expected size; a stream that has not reached its end
    // also returns true here.
    return true;
}

} // namespace picturewalk::parts
