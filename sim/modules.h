#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

// Module ids on the controller's bus.
enum ModuleId : std::uint8_t {
    ModuleMainController = 1,
    ModuleImu = 2,
    ModuleGps = 3,
    ModuleLed = 4,
    ModulePmu = 7,
    ModuleReceiver = 9,
    ModuleGlonassGps = 11
};

// A module on the bus, as its module-information reply describes it.
struct ModuleInfo
{
    std::uint8_t id = 0;
    std::uint8_t subId = 0;
    std::string hardwareId;     // up to ten characters
    std::uint32_t firmware = 0; // a<<24 | b<<16 | c<<8 | d
    std::uint32_t loader = 0;   // same packing
    std::uint8_t variant = 0;   // the receiver: 1 for 2.4G, 2 for 5.8G
    bool inLoader = false;      // runs its boot loader
};

using ModuleRecord = std::array<std::uint8_t, 32>;

// "a.b.c.d" (each part 0..255) as a packed version, or nothing.
std::optional<std::uint32_t> parseVersion(std::string_view text);
std::string versionText(std::uint32_t version);

// The 32-byte module record of a module-information reply.
ModuleRecord moduleRecord(const ModuleInfo& module);

// The nibble-swapped id by which a loader-state reply names a module in its boot loader.
inline std::uint8_t loaderStateOf(std::uint8_t id)
{
    return static_cast<std::uint8_t>((id << 4) | (id >> 4));
}

// The modules on the bus, by id.
class ModuleSet
{
public:
    // The main controller (firmware 1.0.4.2, matching this program's version), IMU, GPS, LED, PMU and a 2.4G receiver.
    static ModuleSet standard();

    void add(ModuleInfo module) { m_modules[module.id] = std::move(module); }
    void remove(std::uint8_t id) { m_modules.erase(id); }
    ModuleInfo* find(std::uint8_t id);
    const ModuleInfo* find(std::uint8_t id) const;
    const std::map<std::uint8_t, ModuleInfo>& all() const { return m_modules; }

private:
    std::map<std::uint8_t, ModuleInfo> m_modules;
};

} // namespace sim
