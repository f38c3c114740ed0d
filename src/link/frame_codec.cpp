/*
 * Builds and parses the wire frames. makeFrame and the three fixed-size frame types fill in the
 * sync word, header, length and command id, and appendFrameCrc stores the checksum. On the receive
 * side, findFrameSync, extractFrame and decodeFrame cut the first frame out of a byte stream and
 * test its CRC. The seed and switch come either from the atomic globals, read once per call
 * through globalFrameCrc, or from a caller's FrameCrc, so two ends in one process can differ. The
 * trailing-CRC helpers use the same table with a fixed seed of their own.
 */
#include "link/frame_codec.h"

#include "link/console_log.h"

#include <array>
#include <cstring>

const std::uint8_t frameSyncWord[4] = {0x55, 0xAA, 0x55, 0xAA};
std::atomic<std::uint16_t> frameCrcSeed{0x8000};
std::atomic<std::uint8_t> frameCrcEnabled{1};

namespace {

// Each entry is the byte value shifted right eight times, XORing 0x8408 whenever a 1 bit drops
// out, so crc16 can process a whole byte per lookup.
constexpr std::array<std::uint16_t, 256> makeCrcTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned v = i;
        for (int bit = 0; bit < 8; ++bit)
            v = (v & 1) ? (v >> 1) ^ 0x8408 : v >> 1;
        table[i] = static_cast<std::uint16_t>(v);
    }
    return table;
}

constexpr auto kCrcTable = makeCrcTable();
// Checks two entries at compile time, so a change to the polynomial or the loop fails to build.
static_assert(kCrcTable[1] == 0x1189 && kCrcTable[255] == 0x0F78);

bool isSyncAt(const std::uint8_t* p)
{
    return p[0] == 0x55 && p[1] == 0xAA && p[2] == 0x55 && p[3] == 0xAA;
}

} // namespace

std::uint16_t crc16(const void* data, int count, std::uint16_t seed)
{
    // Null data gives 0xFFFF whatever the seed; a count of zero or less returns the seed
    // unchanged.
    if (data == nullptr)
        return 0xFFFF;
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::uint16_t crc = seed;
    for (int i = 0; i < count; ++i)
        crc = static_cast<std::uint16_t>(kCrcTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8));
    return crc;
}

// Touches only bytes 2, 3-4, 7-8 and 9, so the length at 0-1 and the command at 5-6 written by
// makeFrame afterwards do not overlap it.
void initFrameHeader(std::uint8_t* body)
{
    body[2] = 1;
    writeLe16(body + frame::kSequenceOffset, 0);
    writeLe16(body + 7, 0x8000);
    body[9] = 0;
}

std::vector<std::uint8_t> makeFrame(std::uint16_t command, int payloadSize)
{
    // Payload 0 gives a body of 30 and 34 bytes in all, 2 gives 36 and 32 gives 66, the exact
    // sizes the three frame types copy.
    const int bodyLen = frame::kMinBodyLength + payloadSize;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(frame::kSyncSize + bodyLen), 0);
    std::memcpy(bytes.data(), frameSyncWord, frame::kSyncSize);
    std::uint8_t* body = bytes.data() + frame::kSyncSize;
    initFrameHeader(body);
    writeLe16(body + frame::kLengthOffset, static_cast<std::uint16_t>(bodyLen));
    writeLe16(body + frame::kCommandOffset, command);
    return bytes;
}

QueryFrame::QueryFrame(std::uint16_t command)
{
    const auto bytesMade = makeFrame(command, 0);
    std::memcpy(bytes, bytesMade.data(), sizeof(bytes));
}

RequestFrame::RequestFrame(std::uint16_t command)
{
    const auto bytesMade = makeFrame(command, 2);
    std::memcpy(bytes, bytesMade.data(), sizeof(bytes));
}

RecordFrame::RecordFrame(std::uint16_t command)
{
    const auto bytesMade = makeFrame(command, 32);
    std::memcpy(bytes, bytesMade.data(), sizeof(bytes));
}

FrameCrc globalFrameCrc()
{
    return FrameCrc{frameCrcSeed.load(), frameCrcEnabled.load() != 0};
}

bool appendFrameCrc(std::uint8_t* frame, int total)
{
    return appendFrameCrc(frame, total, globalFrameCrc());
}

bool appendFrameCrc(std::uint8_t* frame, int total, const FrameCrc& crc)
{
    // With the switch off, the frame is accepted without any check of its size.
    if (!crc.enabled)
        return true;
    if (frame == nullptr || total < frame::kSyncSize + 2)
        return false;
    std::uint8_t* body = frame + frame::kSyncSize;
    const int length = bodyLength(body);
    // The length field must account for every byte of the buffer; a frame whose length was not yet
    // written (0) passes unchanged.
    if (total != length + frame::kSyncSize)
        return false;
    if (length == 0)
        return true;
    if (length < 4)
        return false; // no room for a checksum
    // The CRC skips the spare pair and itself: for a QueryFrame (L = 30) it covers body bytes
    // 0..25 and lands at body bytes 28..29, frame bytes 32..33.
    writeLe16(body + length - 2, crc16(body, length - 4, crc.seed));
    return true;
}

int findFrameSync(const std::uint8_t* buffer, int length)
{
    if (length < 8)
        return -1;
    // memchr finds the candidates; a sync word must leave at least one byte after it.
    const std::uint8_t* const last = buffer + length - 5;
    for (const std::uint8_t* p = buffer; p <= last;) {
        p = static_cast<const std::uint8_t*>(std::memchr(p, 0x55, static_cast<std::size_t>(last - p + 1)));
        if (p == nullptr)
            return -1;
        // Only bytes equal to 0x55 are tested, so a run of 55 55 AA 55 AA still finds the word at
        // its second byte.
        if (isSyncAt(p))
            return static_cast<int>(p - buffer) + frame::kSyncSize;
        ++p;
    }
    return -1;
}

int extractFrame(const std::uint8_t* buffer, int length, std::uint8_t* out, bool* ok)
{
    *ok = false;
    // The returned offset p is where the body starts, just behind the sync word.
    const int p = findFrameSync(buffer, length);
    if (p < 0)
        return 0;
    const int rest = length - p;
    // With fewer than 8 bytes after the sync word the length field cannot be trusted yet;
    // returning 0 keeps the bytes for the next read.
    if (rest < 8)
        return 0;
    const int next = findFrameSync(buffer + p, rest);
    // The next sync word bounds this body: sync, 30-byte body, sync gives next = 34 and span = 30.
    const int span = next < 0 ? rest : next - frame::kSyncSize;
    const int bodyLen = bodyLength(buffer + p);
    // A length below the smallest frame cannot hold a header and a checksum: drop it like an over-long one.
    if (bodyLen > frame::kMaxBodyLength || bodyLen < frame::kMinBodyLength)
        return p + span;
    // With the example above, bodyLen 30 equals span 30, the body is copied and 34 bytes are
    // consumed.
    if (bodyLen == span) {
        std::memcpy(out, buffer + p, static_cast<std::size_t>(bodyLen));
        *ok = true;
        return p + span;
    }
    // With no later sync word, the body may still be arriving, so nothing is consumed; with a
    // later sync word, the mismatching stretch is dropped up to it.
    return next < 0 ? 0 : p + span;
}

int decodeFrame(const std::uint8_t* buffer, int length, std::uint8_t* out, bool* ok)
{
    return decodeFrame(buffer, length, out, ok, globalFrameCrc());
}

int decodeFrame(const std::uint8_t* buffer, int length, std::uint8_t* out, bool* ok, const FrameCrc& crc)
{
    const int used = extractFrame(buffer, length, out, ok);
    // An accepted body has at least 30 bytes, so bodyLen - 4 is never negative.
    if (*ok && crc.enabled) {
        const int bodyLen = bodyLength(out);
        if (crc16(out, bodyLen - 4, crc.seed) != readLe16(out + bodyLen - 2)) {
            debugPrint(2, "Decoder", "Checksum error %x", bodyCommand(out));
            *ok = false;
        }
    }
    // The consumed count is returned even when the checksum fails, so a bad frame still leaves the
    // caller's buffer.
    return used;
}

int checkTrailingCrc(const std::uint8_t* data, unsigned n)
{
    // Two bytes or fewer hold no data to check and report 0.
    if (data == nullptr || n <= 2)
        return 0;
    return crc16(data, static_cast<int>(n - 2), 0x4504) == readLe16(data + n - 2) ? 1 : 0;
}

void appendTrailingCrc(std::uint8_t* data, unsigned n)
{
    if (data == nullptr || n <= 2)
        return;
    writeLe16(data + n - 2, crc16(data, static_cast<int>(n - 2), 0x4504));
}
