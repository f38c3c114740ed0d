#include "ui/picture_walk.h"
#include "ui/picture_walk_parts.h"

#include <cstring>

// JPEG: tables, one frame and its scans, with the markers and scans a reader takes bounded.
namespace picturewalk::parts {

namespace {

bool isFrame(uchar marker)
{
    // Baseline, extended and progressive, with Huffman or arithmetic coding: what the reader decodes.
    return marker == 0xc0 || marker == 0xc1 || marker == 0xc2 || marker == 0xc9 || marker == 0xca;
}

bool validFrame(const Bytes& in, qsizetype segment, quint32 length)
{
    if (length < 8)
        return false;
    const int components = in.byte(segment + 9);
    if ((components != 1 && components != 3 && components != 4) || length != 8 + 3 * quint32(components))
        return false;
    for (int i = 0; i < components; ++i) {
        const uchar sampling = in.byte(segment + 11 + 3 * i);
        if ((sampling >> 4) < 1 || (sampling >> 4) > 4 || (sampling & 15) < 1 || (sampling & 15) > 4)
            return false;
    }
    return true;
}

// The offset of the marker that ends the entropy-coded data from offset (neither a stuffed zero nor a restart), or
// -1 when the data ends first.
qsizetype afterEntropyData(const Bytes& in, qsizetype offset)
{
    while (offset < in.size()) {
        const void* found = std::memchr(in.at(offset), 0xff, size_t(in.size() - offset));
        if (found == nullptr)
            return -1;
        offset = static_cast<const uchar*>(found) - in.at(0);
        if (!in.holds(offset, 2))
            return -1;
        const uchar next = in.byte(offset + 1);
        if (next == 0 || (next >= 0xd0 && next <= 0xd7))
            offset += 2;
        else if (next == 0xff)
            offset += 1; // a fill byte before a marker
        else
            return offset;
    }
    return -1;
}

} // namespace

QByteArray rewrittenJpeg(const Bytes& in, QString& why)
{
    QByteArray out;
    out.reserve(in.size());
    in.copy(out, 0, 2);
    bool frame = false;
    int scans = 0;
    int markers = 0;
    for (qsizetype offset = 2;;) {
        if (!in.holds(offset, 1) || in.byte(offset) != 0xff)
            return refuse(why, in.holds(offset, 1) ? "a JPEG with bytes between its markers"
                                                   : "a JPEG that ends before its end marker");
        while (in.holds(offset, 1) && in.byte(offset) == 0xff)
            ++offset;
        if (!in.holds(offset, 1))
            return refuse(why, "a JPEG that ends before its end marker");
        const uchar marker = in.byte(offset++);
        if (++markers > kMaxMarkers)
            return refuse(why, "a JPEG of more than 256 markers");
        if (marker == 0xd9) {
            out.append("\xff\xd9", 2);
            return out; // whatever follows is not read
        }
        if ((marker >= 0xd0 && marker <= 0xd7) || marker == 0x01)
            continue; // stand alone, and mean nothing here
        if (!in.holds(offset, 2) || in.be16(offset) < 2 || !in.holds(offset, in.be16(offset)))
            return refuse(why, "a JPEG segment runs past the end of the data");
        const qsizetype segment = offset - 2;
        const quint32 length = in.be16(offset);
        offset += length;
        bool keep = true;
        if (isFrame(marker)) {
            if (frame)
                return refuse(why, "a JPEG of two frames");
            if (!validFrame(in, segment, length))
                return refuse(why, "a JPEG frame of no kind the reader shows");
            frame = true;
        } else if (marker == 0xda) {
            if (!frame)
                return refuse(why, "a JPEG scan before its frame");
            if (++scans > kMaxScans)
                return refuse(why, "a JPEG of more than 64 scans");
            const qsizetype end = afterEntropyData(in, offset);
            if (end < 0)
                return refuse(why, "a JPEG that ends in a scan");
            in.copy(out, segment, end - segment);
            offset = end;
            continue;
        } else if (marker == 0xe0 || marker == 0xee) {
            // JFIF and Adobe say how the colours are coded.
        } else if ((marker >= 0xe1 && marker <= 0xef) || marker == 0xfe) {
            keep = false; // other application data and comments
        } else if (marker != 0xc4 && marker != 0xdb && marker != 0xcc && marker != 0xdd) {
            return refuse(why, "a JPEG marker of no kind the reader shows");
        }
        if (keep)
            in.copy(out, segment, offset - segment);
    }
}

} // namespace picturewalk::parts
