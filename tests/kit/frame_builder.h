#pragma once

#include <cstdint>
#include <vector>

namespace testkit {

struct WrittenFrame;

// The program's build seed of the frame checksum, which the controller checks.
inline constexpr std::uint16_t kBuildSeed = 0x3692;
// Frames from here on, both ways, carry the program's build seed.
void useBuildSeed();

// A complete frame (sync word, header, payload, checksum with the codec's current seed).
std::vector<std::uint8_t> frameBytes(std::uint16_t command, std::uint16_t sequence,
                                     const std::vector<std::uint8_t>& payload);
// The same frame without its sync word: what a listener receives.
std::vector<std::uint8_t> bodyBytes(std::uint16_t command, std::uint16_t sequence,
                                    const std::vector<std::uint8_t>& payload);
// Splits a complete frame into its fields and checks its checksum.
WrittenFrame decodeWritten(const std::vector<std::uint8_t>& frame);

// Little-endian pieces for payloads.
void appendLe16(std::vector<std::uint8_t>& out, std::uint16_t v);
void appendLe32(std::vector<std::uint8_t>& out, std::uint32_t v);

} // namespace testkit
