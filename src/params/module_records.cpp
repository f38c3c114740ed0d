/*
 * Reads module records out of module-information replies and reaches the stored records through
 * the global data cache. parseDeviceInfoReply checks the command id and the exact length before
 * copying the record. moduleRecordIn applies it to the reply command, and the other functions pass
 * a record or a module number straight to the cache.
 */
#include "params/module_records.h"

#include "core/protocol/command_ids.h"
#include "link/console_log.h"
#include "link/frame_codec.h"
#include "params/value_cache.h"

#include <cstring>

namespace {
// 27 bytes of header and result byte, the 32-byte record, 2 spare bytes and the CRC.
constexpr std::uint16_t kDeviceInfoReplyLength = 63;
// The record starts 27 bytes into the body, after the header and result byte. In the 63-byte
// reply, 27 + 32 + 2 spare bytes leaves 2 bytes for the CRC.
constexpr int kDeviceRecordOffset = 27;
constexpr int kDeviceRecordSize = 32;
} // namespace

bool parseDeviceInfoReply(std::uint8_t* out, const std::uint8_t* body, std::uint16_t expectedId)
{
    if (out == nullptr || body == nullptr)
        return false;
    const std::uint16_t command = bodyCommand(body);
    if (command != expectedId)
        return false;
    const std::uint16_t length = bodyLength(body);
    if (length != kDeviceInfoReplyLength) {
        debugPrint(3, "Protocol", "Ack Len:%d,desire Len:%d ,ID = 0x%.4x", length, kDeviceInfoReplyLength, command);
        return false;
    }
    std::memcpy(out, body + kDeviceRecordOffset, kDeviceRecordSize);
    return true;
}

namespace params {

std::optional<DeviceInfoRecord> moduleRecordIn(const std::uint8_t* body)
{
    DeviceInfoRecord record;
    // On a failed parse the zeroed record is discarded and no record is returned.
    if (!parseDeviceInfoReply(record.bytes, body, cmdid::kDeviceInfoReply))
        return std::nullopt;
    return record;
}

void storeModuleRecord(const DeviceInfoRecord& record)
{
    opu::GlobalDataCache::instance()->setDeviceInfo(record.bytes);
}

DeviceInfoRecord storedModuleRecord(int module)
{
    // module is narrowed to unsigned char, so only the values 0 to 255 name distinct modules.
    return opu::GlobalDataCache::instance()->deviceInfo(static_cast<unsigned char>(module));
}

QString firmwareVersionText(int module)
{
    return opu::GlobalDataCache::instance()->firmwareVersionText(static_cast<unsigned char>(module));
}

QString loaderVersionText(int module)
{
    return opu::GlobalDataCache::instance()->loaderVersionText(static_cast<unsigned char>(module));
}

QString hardwareIdText(int module)
{
    return opu::GlobalDataCache::instance()->hardwareIdText(static_cast<unsigned char>(module));
}

} // namespace params
