/*
 * Builds frames as the controller would send them and decodes frames the program wrote. It uses
 * the codec's layout constants and its global checksum seed, so building and checking agree with
 * whichever seed is current.
 */
#include "tests/kit/frame_builder.h"

#include "link/frame_codec.h"
#include "tests/kit/fake_dev_io.h"

#include <cstring>

namespace testkit {

void useBuildSeed()
{
    // This sets the global seed the codec uses in both directions, and it stays until something
    // sets it again.
    frameCrcSeed = kBuildSeed;
}

std::vector<std::uint8_t> frameBytes(std::uint16_t command, std::uint16_t sequence,
                                     const std::vector<std::uint8_t>& payload)
{
    // makeFrame gives a frame sized for the payload with its command set; the sequence and payload
    // are filled in here, and the checksum comes last because it covers them.
    std::vector<std::uint8_t> bytes = makeFrame(command, static_cast<int>(payload.size()));
    std::uint8_t* body = bytes.data() + frame::kSyncSize;
    writeLe16(body + frame::kSequenceOffset, sequence);
    if (!payload.empty())
        std::memcpy(body + frame::kPayloadOffset, payload.data(), payload.size());
    const std::uint16_t length = bodyLength(body);
    // For a body of length L, the checksum covers bytes 0 to L-5 and is stored little-endian in
    // bytes L-2 and L-1.
    writeLe16(body + length - 2, crc16(body, length - 4, frameCrcSeed));
    return bytes;
}

std::vector<std::uint8_t> bodyBytes(std::uint16_t command, std::uint16_t sequence,
                                    const std::vector<std::uint8_t>& payload)
{
    std::vector<std::uint8_t> bytes = frameBytes(command, sequence, payload);
    bytes.erase(bytes.begin(), bytes.begin() + frame::kSyncSize);
    return bytes;
}

WrittenFrame decodeWritten(const std::vector<std::uint8_t>& bytes)
{
    WrittenFrame out;
    out.bytes = bytes;
    // A frame too short for a header keeps only its bytes: its fields stay 0 and checksumOk stays
    // false.
    if (bytes.size() < static_cast<std::size_t>(frame::kSyncSize + frame::kMinBodyLength))
        return out;
    const std::uint8_t* body = bytes.data() + frame::kSyncSize;
    out.length = bodyLength(body);
    out.sequence = bodySequence(body);
    out.command = bodyCommand(body);
    // The payload and checksum are read only when the length field matches the byte count;
    // otherwise the header fields are kept, but the payload is empty and checksumOk is false.
    if (out.length >= frame::kMinBodyLength && out.length + frame::kSyncSize == static_cast<int>(bytes.size())) {
        out.payload.assign(body + frame::kPayloadOffset, body + out.length - frame::kTrailerSize);
        out.checksumOk = crc16(body, out.length - 4, frameCrcSeed) == readLe16(body + out.length - 2);
    }
    return out;
}

void appendLe16(std::vector<std::uint8_t>& out, std::uint16_t v)
{
    // The low byte goes first, so 0x1234 appends 0x34 and then 0x12.
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void appendLe32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

} // namespace testkit
