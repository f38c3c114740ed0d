#pragma once

#include "params/cmd_base.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace opu {

// The load commands of one image: a start command carrying the image length, one data command per 256-byte block
// (the last one filled with zeros) and an end command carrying the block count times 256.
struct UpgradeQueue
{
    std::vector<std::unique_ptr<cmd_base_t>> commands;
    // The image's last block with its zeros, for the verification data; all zero for an empty image.
    std::array<std::uint8_t, 256> lastBlock{};
    int blocks = 0;
};

// Builds the queue for the command set (UpgradeType); the forwarded commands are addressed to deviceId and subId.
UpgradeQueue buildUpgradeQueue(const std::uint8_t* image, int length, std::uint8_t encipheredFlag,
                               std::uint8_t deviceId, std::uint8_t subId, int upgradeType);

} // namespace opu
