#pragma once

#include "params/device_info.h"

#include <QString>

#include <cstdint>
#include <optional>

// The module records that the controller's bus announces in module-information replies, as the parameter service
// keeps them: how a reply is checked and read, and the texts of a stored record.

// Checks a module-information reply (body from its length field) for the expected command id and the length 63 and
// copies its 32-byte module record into out. Another id: false, silently; a wrong length: false and one log line.
bool parseDeviceInfoReply(std::uint8_t* out, const std::uint8_t* body, std::uint16_t expectedId);

namespace params {

// The record of a module-information reply (command 0x0FB2); none for any other frame.
std::optional<DeviceInfoRecord> moduleRecordIn(const std::uint8_t* body);

// Keeps the record as its module's, replacing the one before.
void storeModuleRecord(const DeviceInfoRecord& record);
// The stored record of a module; all zeros for a module that never answered.
DeviceInfoRecord storedModuleRecord(int module);
// "a.b" of the two top bytes of the stored firmware and loader versions; the hardware id as ten characters.
QString firmwareVersionText(int module);
QString loaderVersionText(int module);
QString hardwareIdText(int module);

} // namespace params
