/*
 * Holds the received bytes in one vector with a consumed offset. append decodes frames from the
 * front and hands each good body to the handler, then trim bounds what is kept and compacts the
 * vector only when the consumed part is large. The body buffer is reused for every frame, so a
 * handler must copy what it keeps before returning.
 */
#include "link/receive_buffer.h"

#include <algorithm>

namespace {

bool holdsSyncWord(const std::uint8_t* p, std::size_t n)
{
    // Checks every start position, including the last possible one at n - 4.
    for (std::size_t i = 0; i + 4 <= n; ++i) {
        if (p[i] == 0x55 && p[i + 1] == 0xAA && p[i + 2] == 0x55 && p[i + 3] == 0xAA)
            return true;
    }
    return false;
}

} // namespace

int ReceiveBuffer::append(const std::uint8_t* data, std::size_t count, const FrameHandler& onFrame)
{
    return append(data, count, onFrame, globalFrameCrc());
}

int ReceiveBuffer::append(const std::uint8_t* data, std::size_t count, const FrameHandler& onFrame, const FrameCrc& crc)
{
    m_bytes.insert(m_bytes.end(), data, data + count);
    int delivered = 0;
    while (size() > 0) {
        bool ok = false;
        // Advancing by used even when ok is false removes dropped stretches and bad-checksum
        // frames; a used of 0 means the bytes wait for more.
        const int used = decodeFrame(m_bytes.data() + m_start, static_cast<int>(size()), m_body, &ok, crc);
        m_start += static_cast<std::size_t>(used);
        if (!ok)
            break;
        ++delivered;
        // The length comes from the body just copied, which extractFrame bounded to
        // frame::kMaxBodyLength.
        onFrame(m_body, bodyLength(m_body));
    }
    trim();
    return delivered;
}

void ReceiveBuffer::clear()
{
    m_bytes.clear();
    m_start = 0;
}

void ReceiveBuffer::trim()
{
    std::size_t keepFrom = m_start;
    const std::size_t left = size();
    if (!holdsSyncWord(m_bytes.data() + m_start, left))
        keepFrom = m_bytes.size() - std::min<std::size_t>(left, 3);
    else if (left > kMaxBytes)
        keepFrom = m_bytes.size() - kMaxBytes;
    // Move the kept bytes to the front only when the consumed part is large, so a pass costs no copy per frame.
    if (keepFrom == m_bytes.size()) {
        clear();
    } else if (keepFrom > 0 && (keepFrom >= 4096 || keepFrom * 2 >= m_bytes.size())) {
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(keepFrom));
        m_start = 0;
    } else {
        m_start = keepFrom;
    }
}
