#pragma once

#include "link/frame_codec.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace sim {

// The controller's receive path: after a sync word a frame is as long as its length field says, and it counts once
// its checksum holds. A firmware block may hold the sync word itself, so the next sync word says nothing about where
// a frame ends. A sync word whose frame fails the checksum is skipped and the search goes on behind it.
class LengthFrameCutter
{
public:
    static constexpr std::size_t kMaxBytes = 64 * 1024;
    using FrameHandler = std::function<void(const std::uint8_t* body, int length)>;

    void append(const std::uint8_t* data, std::size_t count, const FrameHandler& onFrame, const FrameCrc& crc);
    void clear() { m_bytes.clear(); }
    // Sync words whose frame had an impossible length or failed its checksum, since the start.
    int badFrames() const { return m_badFrames; }

private:
    std::vector<std::uint8_t> m_bytes;
    int m_badFrames = 0;
};

} // namespace sim
