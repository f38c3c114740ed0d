#pragma once

#include "link/frame_codec.h"

#include <cstdint>
#include <functional>
#include <vector>

// The bytes read from the port and not yet cut into frames. After every read the serial link appends the bytes and
// runs one pass: good frames at the front are handed on one by one; the first cut that yields no good frame (an
// incomplete frame, a dropped stretch, a bad checksum) ends the pass and the rest waits for the next read.
//
// The buffer is bounded: without a sync word only the last three bytes can still matter (a sync word may be
// starting), and a stream that never completes a frame is cut to its newest kMaxBytes.
class ReceiveBuffer
{
public:
    static constexpr std::size_t kMaxBytes = 64 * 1024;

    using FrameHandler = std::function<void(const std::uint8_t* body, int length)>;

    // Appends bytes and delivers every good frame at the front; returns the number delivered.
    int append(const std::uint8_t* data, std::size_t count, const FrameHandler& onFrame);
    // The same, checked with a seed and switch of the caller's instead of the globals.
    int append(const std::uint8_t* data, std::size_t count, const FrameHandler& onFrame, const FrameCrc& crc);
    void clear();
    std::size_t size() const { return m_bytes.size() - m_start; }

private:
    void trim();

    std::vector<std::uint8_t> m_bytes;
    std::size_t m_start = 0; // bytes before this offset are consumed
    std::uint8_t m_body[frame::kBodyBufferSize];
};
