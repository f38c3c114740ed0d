#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace opu {

// The frames of the upload that are not queued: built on the spot, sequence 0, without checksum (the link adds it).

// The entry request 0x0FA0 (40 bytes) to a module.
std::vector<std::uint8_t> buildEnterUpgradeFrame(std::uint8_t deviceId, std::uint8_t subId);
// The loader-status query 0x0101 (36 bytes) to a module.
std::vector<std::uint8_t> buildLoaderStateQuery(std::uint8_t deviceId, std::uint8_t subId);
// The verification data 0x0FA8 (292 bytes): the target and the image's last block.
std::vector<std::uint8_t> buildVerifyDataFrame(std::uint8_t deviceId, std::uint8_t subId,
                                               const std::array<std::uint8_t, 256>& lastBlock);

} // namespace opu
