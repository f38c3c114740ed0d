/*
 * Builds the upgrade frames that go out on the spot rather than from the load queue.
 * addressedFrame takes a frame from makeFrame and writes the target's deviceId and subId into the
 * first two payload bytes. Each builder only picks the command id and the payload size. The
 * verification frame also carries the image's 256-byte last block.
 */
#include "upgrade/engine/upgrade_frames.h"

#include "link/frame_codec.h"
#include "upgrade/engine/upgrade_ids.h"

#include <algorithm>

namespace opu {

namespace {

// A frame with a payload of payloadSize bytes, the target in its first two.
std::vector<std::uint8_t> addressedFrame(std::uint16_t command, int payloadSize, std::uint8_t deviceId,
                                         std::uint8_t subId)
{
    std::vector<std::uint8_t> bytes = makeFrame(command, payloadSize);
    // The payload starts after the sync word plus the payload offset inside the body.
    std::uint8_t* payload = bytes.data() + frame::kSyncSize + frame::kPayloadOffset;
    payload[0] = deviceId;
    payload[1] = subId;
    return bytes;
}

} // namespace

std::vector<std::uint8_t> buildEnterUpgradeFrame(std::uint8_t deviceId, std::uint8_t subId)
{
    // Six payload bytes: the two address bytes, and four more that stay as makeFrame leaves them.
    return addressedFrame(upgradeid::kEnterUpgrade, 6, deviceId, subId);
}

std::vector<std::uint8_t> buildLoaderStateQuery(std::uint8_t deviceId, std::uint8_t subId)
{
    return addressedFrame(upgradeid::kQueryLoaderState, 2, deviceId, subId);
}

std::vector<std::uint8_t> buildVerifyDataFrame(std::uint8_t deviceId, std::uint8_t subId,
                                               const std::array<std::uint8_t, 256>& lastBlock)
{
    std::vector<std::uint8_t> bytes = addressedFrame(upgradeid::kVerifyData, 258, deviceId, subId);
    // The block goes after the two address bytes: 2 + 256 fills the 258-byte payload exactly.
    std::copy(lastBlock.begin(), lastBlock.end(), bytes.begin() + frame::kSyncSize + frame::kPayloadOffset + 2);
    return bytes;
}

} // namespace opu
