#include "ui/picture_walk_parts.h"

#include <array>

// JPEG: tables, one frame and its scans, with the markers and scans a reader takes bounded, and a scan script whose
// every scan decodes something new.
namespace picturewalk::parts {

namespace {

constexpr int kMaxComponents = 4;
constexpr int kMaxBit = 13; // the lowest point transform a reader takes

bool isArithmetic(uchar marker)
{
    // Arithmetic coding decodes a decision a coefficient from no data at all (a reader reads zeros past the end):
    // a picture of almost no bytes keeps it busy for seconds. Its conditioning tables (DAC) come with it.
    return (marker >= 0xc9 && marker <= 0xcb) || marker == 0xcc;
}

// The frame: its size and components, and for each component and coefficient the lowest bit its scans coded so far.
struct Frame
{
    bool progressive = false;
    int components = 0;
    std::array<uchar, kMaxComponents> ids{};
    // -1 until a scan codes it; a first coding sets the bit it codes, each refinement the next lower bit.
    std::array<std::array<qint8, 64>, kMaxComponents> bits{};
};

bool readFrame(Cursor segment, uchar marker, Frame& frame, QSize& size)
{
    const uchar precision = segment.byte();
    const int height = int(segment.be16());
    const int width = int(segment.be16());
    const int components = segment.byte();
    if (!segment.ok() || precision != 8 || (components != 1 && components != 3 && components != 4) ||
        segment.left() != 3 * components || height == 0 || width == 0)
        return false;
    frame.progressive = marker == 0xc2;
    frame.components = components;
    for (int i = 0; i < components; ++i) {
        frame.ids[std::size_t(i)] = segment.byte();
        const uchar sampling = segment.byte();
        segment.skip(1); // its quantisation table
        if ((sampling >> 4) < 1 || (sampling >> 4) > 4 || (sampling & 15) < 1 || (sampling & 15) > 4)
            return false;
        frame.bits[std::size_t(i)].fill(-1);
    }
    size = QSize(width, height);
    return segment.ok();
}

// Takes one scan's header against what the scans before it coded: empty when the scan decodes something new, or
// why not. A sequential scan codes its components whole, once; a progressive one a band, each coefficient first at
// one bit and then refined one bit lower at a time, each bit once.
const char* scanRefusal(Cursor header, Frame& frame)
{
    const int count = header.byte();
    std::array<int, kMaxComponents> components{};
    if (count < 1 || count > frame.components)
        return "a JPEG scan of no valid components";
    for (int i = 0; i < count; ++i) {
        const uchar id = header.byte();
        header.skip(1); // its Huffman tables
        int index = 0;
        while (index < frame.components && frame.ids[std::size_t(index)] != id)
            ++index;
        for (int j = 0; j < i; ++j)
            if (components[std::size_t(j)] == index)
                index = frame.components;
        if (index == frame.components)
            return "a JPEG scan of no valid components";
        components[std::size_t(i)] = index;
    }
    int first = header.byte();
    int last = header.byte();
    const uchar approximation = header.byte();
    int high = approximation >> 4;
    int low = approximation & 15;
    if (!header.ok() || header.left() != 0)
        return "a JPEG scan of no valid components";
    if (!frame.progressive) {
        first = 0; // a reader takes the whole of every block, whatever the scan says
        last = 63;
        high = low = 0;
    } else if (first > last || last > 63 || (first == 0 && last != 0) || (first > 0 && count != 1) || high > kMaxBit ||
               low > kMaxBit) {
        return "a JPEG scan of no valid band";
    }
    for (int i = 0; i < count; ++i) {
        auto& bits = frame.bits[std::size_t(components[std::size_t(i)])];
        for (int k = first; k <= last; ++k) {
            if (high == 0 && bits[std::size_t(k)] >= 0)
                return "a JPEG scan that codes a band twice";
            if (high > 0 && (bits[std::size_t(k)] != high || low != high - 1))
                return "a JPEG scan that refines a band at a bit already refined";
            bits[std::size_t(k)] = qint8(low);
        }
    }
    return nullptr;
}

// Moves in past the entropy-coded data to the marker that ends it (neither a stuffed zero nor a restart); false when
// the data ends first.
bool skipEntropyData(Cursor& in)
{
    for (;;) {
        const QByteArrayView rest = in.rest();
        const qsizetype found = rest.indexOf('\xff');
        if (found < 0)
            return false;
        in.skip(found);
        const QByteArrayView pair = in.rest().first(qMin<qsizetype>(2, in.left()));
        if (pair.size() < 2)
            return false;
        const uchar next = uchar(pair[1]);
        if (next == 0 || (next >= 0xd0 && next <= 0xd7))
            in.skip(2);
        else if (next == 0xff)
            in.skip(1); // a fill byte before a marker
        else
            return true;
    }
}

} // namespace

Walked walkedJpeg(const QByteArray& bytes, QString& why)
{
    Walked picture;
    picture.format = "jpeg";
    QByteArray& out = picture.bytes;
    out.reserve(bytes.size());
    out.append("\xff\xd8", 2);
    Cursor in(bytes);
    in.skip(2);
    Frame frame;
    int scans = 0;
    int markers = 0;
    for (;;) {
        if (in.peek() != 0xff)
            return refuse(why, in.left() > 0 ? "a JPEG with bytes between its markers"
                                             : "a JPEG that ends before its end marker");
        while (in.peek() == 0xff)
            in.skip(1);
        const uchar marker = in.byte();
        if (!in.ok())
            return refuse(why, "a JPEG that ends before its end marker");
        if (++markers > kMaxMarkers)
            return refuse(why, "a JPEG of more than 256 markers");
        if (marker == 0xd9) {
            if (frame.components == 0)
                return refuse(why, "a JPEG without a frame");
            out.append("\xff\xd9", 2);
            return picture; // whatever follows is not read
        }
        if ((marker >= 0xd0 && marker <= 0xd7) || marker == 0x01)
            continue; // stand alone, and mean nothing here
        const quint32 length = in.be16();
        const QByteArrayView body = in.take(qint64(length) - 2);
        if (!in.ok() || length < 2)
            return refuse(why, "a JPEG segment runs past the end of the data");
        QByteArray segment = QByteArray("\xff", 1) + char(marker);
        segment += char(length >> 8);
        segment += char(length & 0xff);
        segment += body;
        if (isArithmetic(marker))
            return refuse(why, "a JPEG of arithmetic coding");
        if (marker == 0xc0 || marker == 0xc1 || marker == 0xc2) {
            if (frame.components != 0)
                return refuse(why, "a JPEG of two frames");
            if (!readFrame(Cursor(body), marker, frame, picture.size))
                return refuse(why, "a JPEG frame of no kind the reader shows");
        } else if (marker == 0xda) {
            if (frame.components == 0)
                return refuse(why, "a JPEG scan before its frame");
            if (++scans > kMaxScans)
                return refuse(why, "a JPEG of more than 64 scans");
            if (const char* reason = scanRefusal(Cursor(body), frame))
                return refuse(why, reason);
            const qsizetype start = in.offset();
            if (!skipEntropyData(in))
                return refuse(why, "a JPEG that ends in a scan");
            segment += QByteArrayView(bytes).sliced(start, in.offset() - start);
        } else if (marker == 0xe0 || marker == 0xee) {
            // JFIF and Adobe say how the colours are coded.
        } else if ((marker >= 0xe1 && marker <= 0xef) || marker == 0xfe) {
            continue; // other application data and comments
        } else if (marker != 0xc4 && marker != 0xdb && marker != 0xdd) {
            return refuse(why, "a JPEG marker of no kind the reader shows");
        }
        out += segment;
    }
}

} // namespace picturewalk::parts
