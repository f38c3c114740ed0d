#pragma once

#include <cstdint>
#include <cstring>

// The 32 bytes a module-information reply carries about one module on the controller's bus, kept unchanged.
struct DeviceInfoRecord
{
    std::uint8_t bytes[32] = {};

    std::uint8_t moduleId() const { return bytes[0]; }
    // Ten 8-bit characters, NULs included.
    const std::uint8_t* hardwareId() const { return bytes + 2; }
    // a<<24 | b<<16 | c<<8 | d
    std::uint32_t firmwareVersion() const { return le32(12); }
    std::uint32_t loaderVersion() const { return le32(16); }
    void setFirmwareVersion(std::uint32_t version)
    {
        for (int i = 0; i < 4; ++i)
            bytes[12 + i] = static_cast<std::uint8_t>(version >> (8 * i));
    }
    // For the receiver (module 9): 1 "2.4G", 2 "5.8G".
    std::uint8_t variant() const { return bytes[20]; }

private:
    std::uint32_t le32(int at) const
    {
        return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
               static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    }
};
