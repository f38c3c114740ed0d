#pragma once

#include <cstdint>

namespace opu {

// The command set of an upload: forwarded passes the _can commands through the controller to a module on its bus
// and ends with a verification exchange; direct talks to the boot loader at the other end of the link.
enum UpgradeType {
    forwarded = 0,
    direct = 1
};

// The upgrade commands on the device link. Each acknowledgement is its request's id plus one.
namespace upgradeid {
constexpr std::uint16_t kEnterUpgrade = 0x0FA0;
constexpr std::uint16_t kEnterUpgradeAck = 0x0FA1;
constexpr std::uint16_t kQueryLoaderState = 0x0101;
constexpr std::uint16_t kLoaderStateAck = 0x0102;
constexpr std::uint16_t kLoadEntryAck = 0x0243;
constexpr std::uint16_t kLoadStart = 0x0233;
constexpr std::uint16_t kLoadStartAck = 0x0234;
constexpr std::uint16_t kLoadData = 0x0235;
constexpr std::uint16_t kLoadDataAck = 0x0236;
constexpr std::uint16_t kLoadEnd = 0x0240;
constexpr std::uint16_t kLoadEndAck = 0x0241;
constexpr std::uint16_t kLoadStartCan = 0x0FA2;
constexpr std::uint16_t kLoadStartCanAck = 0x0FA3;
constexpr std::uint16_t kLoadDataCan = 0x0FA4;
constexpr std::uint16_t kLoadDataCanAck = 0x0FA5;
constexpr std::uint16_t kLoadEndCan = 0x0FA6;
constexpr std::uint16_t kLoadEndCanAck = 0x0FA7;
constexpr std::uint16_t kVerifyData = 0x0FA8;
constexpr std::uint16_t kVerifyResult = 0x0FA9;

// The loader-status byte of the main controller's USB boot loader.
constexpr std::uint8_t kUsbLoaderState = 0xFE;
// Image bytes per data command.
constexpr int kBlockSize = 256;
} // namespace upgradeid

} // namespace opu
