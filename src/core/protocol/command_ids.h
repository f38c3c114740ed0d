#pragma once

#include <cstdint>

// The command ids of the controller's protocol that the program sends or takes. A reply carries its request's id
// plus one. The simulated controller keeps its own list, so that a wrong id here cannot hide on both sides.
namespace cmdid {

// The parameter table's device query and its entries.
constexpr std::uint16_t kTableQuery = 0xA200;
constexpr std::uint16_t kTableReply = 0xA201;

// Parameter requests and their replies; pushed values come unasked.
constexpr std::uint16_t kRead = 0xA202;
constexpr std::uint16_t kReadReply = 0xA203;
constexpr std::uint16_t kWrite = 0xA204;
constexpr std::uint16_t kWriteReply = 0xA205;
constexpr std::uint16_t kReset = 0xA206;
constexpr std::uint16_t kResetReply = 0xA207;
constexpr std::uint16_t kPush = 0xA209;

// Module information of one module on the bus, and the boot-loader state (the defaults of the configuration).
constexpr std::uint16_t kDeviceInfoWrite = 0x0FB0; // sets a module's hardware id
constexpr std::uint16_t kDeviceInfoQuery = 0x0FB1;
constexpr std::uint16_t kDeviceInfoReply = 0x0FB2;
constexpr std::uint16_t kLoaderStateQuery = 0x0101;
constexpr std::uint16_t kLoaderStateReply = 0x0102;

} // namespace cmdid
