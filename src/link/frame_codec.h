#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

// The wire frame: the sync word 55 AA 55 AA, then a body of L bytes (L little-endian at body offset 0, the whole
// body including the checksum): header byte 1, sequence number, command id, word 0x8000, byte 0, 16 spare bytes, the
// payload from body offset 26, two spare bytes and the CRC-16 of body bytes 0 .. L-5 in the last two bytes.

namespace frame {
constexpr int kSyncSize = 4;
constexpr int kHeaderSize = 26; // body bytes in front of the payload
constexpr int kTrailerSize = 4; // two spare bytes and the checksum
constexpr int kMinBodyLength = kHeaderSize + kTrailerSize;
constexpr int kMaxBodyLength = 512;   // the longest body a receiver accepts
constexpr int kBodyBufferSize = 4096; // what the receive path cuts into

constexpr int kLengthOffset = 0;
constexpr int kSequenceOffset = 3;
constexpr int kCommandOffset = 5;
constexpr int kPayloadOffset = 26;
constexpr int kResultOffset = 26;  // in replies: the result or state byte
constexpr int kRecordsOffset = 27; // in replies: the records
} // namespace frame

extern const std::uint8_t frameSyncWord[4];
// The CRC seed (0x8000 until start-up sets the build's seed) and the checksum switch (1).
extern std::atomic<std::uint16_t> frameCrcSeed;
extern std::atomic<std::uint8_t> frameCrcEnabled;

// A CRC seed and checksum switch. The program uses the globals above; a peer in the same process (the simulated
// controller) keeps its own, so that a mismatch between the two shows.
struct FrameCrc
{
    std::uint16_t seed = 0x3692;
    bool enabled = true;
};
// The globals, read once.
FrameCrc globalFrameCrc();

inline std::uint16_t readLe16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
inline std::uint32_t readLe32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline void writeLe16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v & 0xFF);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void writeLe32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Fields of a body (from its length field).
inline std::uint16_t bodyLength(const std::uint8_t* body)
{
    return readLe16(body + frame::kLengthOffset);
}
inline std::uint16_t bodySequence(const std::uint8_t* body)
{
    return readLe16(body + frame::kSequenceOffset);
}
inline std::uint16_t bodyCommand(const std::uint8_t* body)
{
    return readLe16(body + frame::kCommandOffset);
}

// CRC-16 with the reflected polynomial 0x8408, no final XOR. Null data gives 0xFFFF.
std::uint16_t crc16(const void* data, int count, std::uint16_t seed);

// Writes the fixed header bytes (1, sequence 0, 0x8000, 0) into a body; length, id, spare and payload stay.
void initFrameHeader(std::uint8_t* body);

// A zero-filled frame of 30 + payloadSize body bytes with sync word, header, length and command id; no checksum.
std::vector<std::uint8_t> makeFrame(std::uint16_t command, int payloadSize);

// The 34-byte frame without payload.
struct QueryFrame
{
    explicit QueryFrame(std::uint16_t command);
    std::uint8_t bytes[34];
    std::uint8_t* data() { return bytes; }
    static constexpr int size() { return 34; }
};

// The 36-byte frame with a two-byte payload at frame bytes 30 and 31.
struct RequestFrame
{
    explicit RequestFrame(std::uint16_t command);
    std::uint8_t bytes[36];
    std::uint8_t* data() { return bytes; }
    std::uint8_t* payload() { return bytes + frame::kSyncSize + frame::kPayloadOffset; }
    static constexpr int size() { return 36; }
};

// The 66-byte frame with a 32-byte payload at frame bytes 30 to 61, zero until its user fills it.
struct RecordFrame
{
    explicit RecordFrame(std::uint16_t command);
    std::uint8_t bytes[66];
    std::uint8_t* data() { return bytes; }
    std::uint8_t* payload() { return bytes + frame::kSyncSize + frame::kPayloadOffset; }
    static constexpr int size() { return 66; }
};

// Stores the checksum of a complete frame (sync word included). Switch off: true, nothing written. False unless
// total is L + 4.
bool appendFrameCrc(std::uint8_t* frame, int total);
bool appendFrameCrc(std::uint8_t* frame, int total, const FrameCrc& crc);

// The offset just behind the first sync word that has at least one byte after it, or -1.
int findFrameSync(const std::uint8_t* buffer, int length);

// Cuts the first frame of buffer: returns the bytes to remove from its front; on an accepted body copies it to out
// (room for frame::kMaxBodyLength bytes) and sets *ok.
int extractFrame(const std::uint8_t* buffer, int length, std::uint8_t* out, bool* ok);

// extractFrame, then the checksum test (while the switch is on).
int decodeFrame(const std::uint8_t* buffer, int length, std::uint8_t* out, bool* ok);
int decodeFrame(const std::uint8_t* buffer, int length, std::uint8_t* out, bool* ok, const FrameCrc& crc);

// Helpers with a fixed seed of their own (0x4504) over all but the last two bytes.
int checkTrailingCrc(const std::uint8_t* data, unsigned n);
void appendTrailingCrc(std::uint8_t* data, unsigned n);
