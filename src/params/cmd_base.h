#pragma once

#include <cstdint>
#include <vector>

namespace opu {

// A device command that owns one frame: the sync bytes 55 AA 55 AA, then the body from its length word (the command
// id at body offset 5). The upgrade engine derives its command kinds from it; deleting a command through this base
// frees it completely.
class cmd_base_t
{
public:
    virtual ~cmd_base_t() = default;
    cmd_base_t(const cmd_base_t&) = delete;
    cmd_base_t& operator=(const cmd_base_t&) = delete;

    // The whole frame from its sync bytes.
    virtual std::uint8_t* frame() { return m_frame.data(); }
    // The byte count of the whole frame.
    virtual int frameSize() const { return static_cast<int>(m_frame.size()); }
    // The frame from its length word.
    virtual std::uint8_t* body() { return m_frame.size() > 4 ? m_frame.data() + 4 : nullptr; }
    // The body from its payload (body offset 26); null for a frame too short to hold one.
    virtual std::uint8_t* payload() { return m_frame.size() > 30 ? m_frame.data() + 30 : nullptr; }

protected:
    // A zero-filled frame of frameBytes bytes for the derived command to fill.
    explicit cmd_base_t(int frameBytes)
        : m_frame(frameBytes > 0 ? static_cast<std::size_t>(frameBytes) : 0, 0)
    {
    }

    std::vector<std::uint8_t> m_frame;
};

} // namespace opu
