#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// What a boot loader took in during one upload, so a test can compare it with the image it sent.
struct UploadRecord
{
    std::uint8_t target = 0; // module id (1 for the USB loader)
    std::uint8_t subId = 0;
    bool forwarded = true;                // the `_can` set through the bus, else the USB loader's direct set
    std::uint32_t length = 0;             // from the start command
    std::vector<std::uint8_t> flags;      // each written block's enciphered-image flag
    std::vector<std::uint16_t> sequences; // each written block's sequence number, in writing order
    std::vector<std::uint8_t> image;      // the written blocks, in writing order
    bool ended = false;
    std::uint32_t endValue = 0; // from the end command
    bool verified = false;      // verification data came
    std::vector<std::uint8_t> verifyBlock;
    std::uint8_t verifyResult = 0xFF; // what the loader answered to it
    int duplicates = 0;               // repeated sequence numbers: acknowledged, not written
    int gaps = 0;                     // sequence numbers skipped
    bool complete = false;            // the module runs the image once it leaves its loader

    // The image as long as the start command said (the last block's padding cut off).
    std::vector<std::uint8_t> payload() const;
    // "key=value" lines, one a field; the blocks themselves go to the image file.
    std::string describe() const;
};

// Writes NAME.txt (describe) and NAME.bin (payload) under folder, each through a temporary file and a rename so no
// reader sees half of one. False with a message on failure.
bool saveUploadRecord(const UploadRecord& record, const std::string& folder, const std::string& name,
                      std::string* error);

} // namespace sim
