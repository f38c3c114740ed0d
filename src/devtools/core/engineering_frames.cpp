#include "devtools/core/engineering_frames.h"

#include "link/frame_codec.h"

#include <algorithm>

namespace devframes {

std::vector<std::uint8_t> tableEntryQuery(std::uint16_t index)
{
    RequestFrame frame(kTableEntryQuery);
    frame.payload()[0] = static_cast<std::uint8_t>(index & 0xFF);
    frame.payload()[1] = static_cast<std::uint8_t>(index >> 8);
    return {frame.bytes, frame.bytes + RequestFrame::size()};
}

std::vector<std::uint8_t> hardwareIdFrame(std::uint8_t deviceId, const std::string& hardwareId)
{
    RecordFrame frame(kSetDeviceInfo);
    frame.payload()[0] = deviceId;
    std::copy_n(hardwareId.begin(), std::min<std::size_t>(hardwareId.size(), kHardwareIdLength), frame.payload() + 2);
    return {frame.bytes, frame.bytes + RecordFrame::size()};
}

void setLinkCrcSeed(std::uint16_t seed)
{
    frameCrcSeed = seed;
}

} // namespace devframes
