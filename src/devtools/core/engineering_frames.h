#pragma once

#include "core/protocol/command_ids.h"
#include "params/device_info.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The raw frames the engineering page writes straight to its link and reads from it, and the link's CRC seed. The
// page sits above the interface and must not reach the frame codec or the frames' layout itself.
namespace devframes {

constexpr std::uint16_t kTableEntryQuery = cmdid::kTableQuery;
constexpr std::uint16_t kSetDeviceInfo = cmdid::kDeviceInfoWrite;
constexpr int kHardwareIdLength = 10;

// What the engineering page shows of one frame from the link (body from its length field).
struct EngineeringReply
{
    // A table or parameter reply: its 26 header bytes and, when it carries any, its records.
    bool hexShown = false;
    std::vector<std::uint8_t> header;
    std::vector<std::uint8_t> records;
    // A module-information reply's module record.
    std::optional<DeviceInfoRecord> moduleRecord;
};
EngineeringReply decodeReply(const std::uint8_t* body);

// The 36-byte table-entry query for index.
std::vector<std::uint8_t> tableEntryQuery(std::uint16_t index);
// The 66-byte hardware-id frame: the device id, a spare zero and the ten characters at body offsets 26 to 37.
std::vector<std::uint8_t> hardwareIdFrame(std::uint8_t deviceId, const std::string& hardwareId);

// The seed every frame is sent and checked with from now on.
void setLinkCrcSeed(std::uint16_t seed);

} // namespace devframes
