/*
 * Turns one image into the ordered load commands for an upload: a start command with the image
 * length, one data command per 256-byte block, and an end command with the padded byte count. The
 * forwarded type picks the _can commands and puts deviceId and subId into every payload; the
 * direct type leaves them out. The bytes of the last data block are kept in lastBlock for the
 * verification frame.
 */
#include "upgrade/engine/upgrade_queue.h"

#include "upgrade/engine/load_commands.h"
#include "upgrade/engine/upgrade_ids.h"

#include <algorithm>
#include <cstring>

namespace opu {

namespace {

using upgradeid::kBlockSize;

template <class Tag>
std::unique_ptr<cmd_base_t> makeCommand(std::uint16_t id)
{
    return std::make_unique<cmd_t<Tag>>(id);
}

} // namespace

UpgradeQueue buildUpgradeQueue(const std::uint8_t* image, int length, std::uint8_t encipheredFlag,
                               std::uint8_t deviceId, std::uint8_t subId, int upgradeType)
{
    UpgradeQueue queue;
    // A negative length, or a positive length with no image, is treated as empty. The queue then
    // holds only a start and an end command, both carrying 0.
    if (length < 0 || (length > 0 && !image))
        length = 0;
    const bool can = upgradeType == forwarded;
    // Rounds up to whole blocks. For example, length 600 gives (600 + 255) / 256 = 3 blocks, and
    // blockBytes is 768.
    queue.blocks = (length + kBlockSize - 1) / kBlockSize;
    const auto blockBytes = static_cast<std::uint32_t>(queue.blocks) * kBlockSize;

    auto start = can ? makeCommand<cmd_load_start_can>(upgradeid::kLoadStartCan)
                     : makeCommand<cmd_load_start>(upgradeid::kLoadStart);
    std::uint8_t* p = start->payload();
    if (can) {
        p[0] = deviceId;
        p[1] = subId;
        p += 2;
    }
    writeLe32(p, static_cast<std::uint32_t>(length));
    queue.commands.push_back(std::move(start));

    for (int i = 0; i < queue.blocks; ++i) {
        auto data = can ? makeCommand<cmd_load_data_can>(upgradeid::kLoadDataCan)
                        : makeCommand<cmd_load_data>(upgradeid::kLoadData);
        std::uint8_t* d = data->payload();
        d[0] = encipheredFlag;
        if (can) {
            d[1] = deviceId;
            d[2] = subId;
        }
        // The block follows the flag byte, and for the _can commands it also follows the two
        // address bytes.
        std::uint8_t* block = d + (can ? 3 : 1);
        const int offset = i * kBlockSize;
        // Only the remaining bytes are copied into the last block: for 600 bytes, block 2 gets 600
        // − 512 = 88. The rest of that block is not written here.
        const int count = std::min(kBlockSize, length - offset);
        std::memcpy(block, image + offset, static_cast<std::size_t>(count));
        // All 256 bytes are copied, tail included, so lastBlock matches what the last data command
        // carries.
        if (i == queue.blocks - 1)
            std::memcpy(queue.lastBlock.data(), block, queue.lastBlock.size());
        queue.commands.push_back(std::move(data));
    }

    auto end = can ? makeCommand<cmd_load_end_can>(upgradeid::kLoadEndCan)
                   : makeCommand<cmd_load_end>(upgradeid::kLoadEnd);
    p = end->payload();
    if (can) {
        p[0] = deviceId;
        p[1] = subId;
        p += 2;
    }
    // The end command carries the padded size, not the length: 768 for a 600-byte image.
    writeLe32(p, blockBytes);
    queue.commands.push_back(std::move(end));
    return queue;
}

} // namespace opu
