/*
 * Cuts frames out of a byte stream. Bytes are buffered and scanned for the four sync bytes, each
 * candidate's length is checked against the allowed range and, when the checksum switch is on, a
 * CRC is checked over the body. Every good body goes to the handler. Any failed check moves the
 * scan on by one byte only, so a false sync inside data costs just that byte.
 */
#include "sim/length_frame_cutter.h"

#include <algorithm>

namespace sim {

namespace {

bool isSync(const std::uint8_t* p)
{
    return p[0] == 0x55 && p[1] == 0xAA && p[2] == 0x55 && p[3] == 0xAA;
}

} // namespace

void LengthFrameCutter::append(const std::uint8_t* data, std::size_t count, const FrameHandler& onFrame,
                               const FrameCrc& crc)
{
    m_bytes.insert(m_bytes.end(), data, data + count);
    std::size_t pos = 0;
    while (pos + frame::kSyncSize <= m_bytes.size()) {
        if (!isSync(m_bytes.data() + pos)) {
            ++pos;
            continue;
        }
        const std::size_t bodyAt = pos + frame::kSyncSize;
        // The partial frame stays buffered for the next append.
        if (bodyAt + 2 > m_bytes.size())
            break; // the length field has not come yet
        const std::uint8_t* body = m_bytes.data() + bodyAt;
        const int length = bodyLength(body);
        if (length < frame::kMinBodyLength || length > frame::kMaxBodyLength) {
            ++m_badFrames;
            ++pos;
            continue;
        }
        if (bodyAt + static_cast<std::size_t>(length) > m_bytes.size())
            break; // wait for the rest
        // The CRC covers the body without its last four bytes and is compared with the last two.
        if (crc.enabled && crc16(body, length - 4, crc.seed) != readLe16(body + length - 2)) {
            ++m_badFrames;
            ++pos;
            continue;
        }
        // The handler may take a while; the bytes stay where they are until the pass ends.
        const std::vector<std::uint8_t> copy(body, body + length);
        pos = bodyAt + static_cast<std::size_t>(length);
        onFrame(copy.data(), length);
    }
    // Bytes before pos are used up. What remains, an incomplete frame or fewer than four bytes, is
    // kept, and beyond kMaxBytes only the newest kMaxBytes stay.
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(pos));
    if (m_bytes.size() > kMaxBytes)
        m_bytes.erase(m_bytes.begin(), m_bytes.end() - static_cast<std::ptrdiff_t>(kMaxBytes));
}

} // namespace sim
