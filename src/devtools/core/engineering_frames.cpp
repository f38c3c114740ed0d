/*
 * Decodes the frames the engineering page reads and builds the query and hardware-id frames it
 * writes. RequestFrame and RecordFrame lay the frames out. This file only fills their payload
 * bytes and copies out the finished bytes.
 */
#include "devtools/core/engineering_frames.h"

#include "link/frame_codec.h"
#include "params/module_records.h"

#include <algorithm>

namespace devframes {

namespace {

constexpr int kHeaderBytes = 26;
constexpr int kRecordOffset = 27;
// The records end before the frame's last four bytes (the frame counts its length from one byte on).
constexpr int kRecordsEnd = 31;

std::uint16_t le16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

EngineeringReply decodeReply(const std::uint8_t* body)
{
    EngineeringReply reply;
    // Length is read little-endian from body bytes 0 and 1, and the command id from bytes 5 and 6.
    const std::uint16_t length = le16(body);
    const std::uint16_t command = le16(body + 5);
    if (command == cmdid::kTableReply || command == cmdid::kReadReply || command == cmdid::kWriteReply ||
        command == cmdid::kResetReply) {
        reply.hexShown = true;
        reply.header.assign(body, body + kHeaderBytes);
        // Example: a length of 40 gives 40 - 31 = 9 record bytes, offsets 27 to 35. A length of 31
        // or less gives no records.
        if (length > kRecordsEnd)
            reply.records.assign(body + kRecordOffset, body + kRecordOffset + (length - kRecordsEnd));
    }
    // This runs for every frame, not only the four reply ids above.
    reply.moduleRecord = params::moduleRecordIn(body);
    return reply;
}

std::vector<std::uint8_t> tableEntryQuery(std::uint16_t index)
{
    RequestFrame frame(kTableEntryQuery);
    // The index goes little-endian into the first two payload bytes. Example: 0x0123 gives 0x23,
    // then 0x01.
    frame.payload()[0] = static_cast<std::uint8_t>(index & 0xFF);
    frame.payload()[1] = static_cast<std::uint8_t>(index >> 8);
    return {frame.bytes, frame.bytes + RequestFrame::size()};
}

std::vector<std::uint8_t> hardwareIdFrame(std::uint8_t deviceId, const std::string& hardwareId)
{
    RecordFrame frame(kSetDeviceInfo);
    frame.payload()[0] = deviceId;
    // At most kHardwareIdLength characters are copied, starting at payload byte 2. A shorter id
    // leaves the later bytes as the frame had them.
    std::copy_n(hardwareId.begin(), std::min<std::size_t>(hardwareId.size(), kHardwareIdLength), frame.payload() + 2);
    return {frame.bytes, frame.bytes + RecordFrame::size()};
}

void setLinkCrcSeed(std::uint16_t seed)
{
    // This sets the codec's shared frameCrcSeed, so every frame built or checked after it uses the
    // new seed.
    frameCrcSeed = seed;
}

} // namespace devframes
