#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The raw frames the engineering page writes straight to its link, and the link's CRC seed. The page sits above the
// interface and must not reach the frame codec itself.
namespace devframes {

constexpr std::uint16_t kTableEntryQuery = 0xA200;
constexpr std::uint16_t kSetDeviceInfo = 0x0FB0;
constexpr int kHardwareIdLength = 10;

// The 36-byte table-entry query for index.
std::vector<std::uint8_t> tableEntryQuery(std::uint16_t index);
// The 66-byte hardware-id frame: the device id, a spare zero and the ten characters at body offsets 26 to 37.
std::vector<std::uint8_t> hardwareIdFrame(std::uint8_t deviceId, const std::string& hardwareId);

// The seed every frame is sent and checked with from now on.
void setLinkCrcSeed(std::uint16_t seed);

} // namespace devframes
