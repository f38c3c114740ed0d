#pragma once

#include "link/frame_codec.h"
#include "params/cmd_base.h"

#include <cstdint>

namespace opu {

// The load commands, one tag each, named by their frame size in bytes (sync word included).
struct cmd_load_start
{
    static constexpr int kFrameSize = 38;
};
struct cmd_load_data
{
    static constexpr int kFrameSize = 291;
};
struct cmd_load_end
{
    static constexpr int kFrameSize = 38;
};
struct cmd_load_start_can
{
    static constexpr int kFrameSize = 40;
};
struct cmd_load_data_can
{
    static constexpr int kFrameSize = 293;
};
struct cmd_load_end_can
{
    static constexpr int kFrameSize = 40;
};

// A load command of one kind: its frame holds the sync word, the length word, the common header and the command id;
// the payload is the builder's to fill.
template <class Tag>
class cmd_t : public cmd_base_t
{
public:
    explicit cmd_t(std::uint16_t command)
        : cmd_base_t(Tag::kFrameSize)
    {
        std::uint8_t* b = body();
        for (int i = 0; i < frame::kSyncSize; ++i)
            m_frame[static_cast<std::size_t>(i)] = frameSyncWord[i];
        writeLe16(b + frame::kLengthOffset, static_cast<std::uint16_t>(Tag::kFrameSize - frame::kSyncSize));
        initFrameHeader(b);
        writeLe16(b + frame::kCommandOffset, command);
    }
};

// The command id and sequence number of a queued command.
inline std::uint16_t commandIdOf(cmd_base_t& command)
{
    return bodyCommand(command.body());
}
inline std::uint16_t sequenceOf(cmd_base_t& command)
{
    return bodySequence(command.body());
}
inline void stampSequence(cmd_base_t& command, std::uint16_t sequence)
{
    writeLe16(command.body() + frame::kSequenceOffset, sequence);
}

} // namespace opu
