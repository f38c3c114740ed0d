/*
 * Converts between dotted four-part version text and packed 32-bit versions, lays out a module's
 * fixed 32-byte information record, and keeps the bus modules in a map keyed by id.
 * ModuleSet::standard builds the default set from parsed version literals, and find hands out
 * pointers into the map that stay valid until remove takes that id.
 */
#include "sim/modules.h"

#include "link/frame_codec.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace sim {

std::optional<std::uint32_t> parseVersion(std::string_view text)
{
    std::uint32_t version = 0;
    const char* p = text.data();
    const char* end = text.data() + text.size();
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (p == end || *p != '.')
                return std::nullopt;
            ++p;
        }
        unsigned value = 0;
        const auto r = std::from_chars(p, end, value);
        if (r.ec != std::errc() || value > 255)
            return std::nullopt;
        version = version << 8 | value;
        p = r.ptr;
    }
    if (p != end)
        return std::nullopt;
    return version;
}

std::string versionText(std::uint32_t version)
{
    return std::to_string(version >> 24) + '.' + std::to_string((version >> 16) & 0xFF) + '.' +
           std::to_string((version >> 8) & 0xFF) + '.' + std::to_string(version & 0xFF);
}

ModuleRecord moduleRecord(const ModuleInfo& module)
{
    // The value-initialized array leaves every unwritten byte zero: a shorter hardware id is
    // zero-padded within bytes 2..11, and bytes 21..31 stay zero; inLoader has no place in the
    // record.
    ModuleRecord record{};
    record[0] = module.id;
    record[1] = module.subId;
    std::memcpy(record.data() + 2, module.hardwareId.data(), std::min<std::size_t>(module.hardwareId.size(), 10));
    writeLe32(record.data() + 12, module.firmware);
    writeLe32(record.data() + 16, module.loader);
    record[20] = module.variant;
    return record;
}

ModuleSet ModuleSet::standard()
{
    ModuleSet set;
    const auto v = [](std::string_view text) { return *parseVersion(text); };
    set.add({ModuleMainController, 0, "T6MC000001", v("1.0.4.2"), v("1.0.0.3"), 0, false});
    set.add({ModuleImu, 0, "T6IM000001", v("1.2.11.7"), v("1.0.0.2"), 0, false});
    set.add({ModuleGps, 0, "T6GP000001", v("1.1.0.4"), v("1.0.0.2"), 0, false});
    set.add({ModuleLed, 0, "T6LD000001", v("1.0.3.1"), v("1.0.0.1"), 0, false});
    set.add({ModulePmu, 0, "T6PM000001", v("1.0.1.0"), v("1.0.0.1"), 0, false});
    set.add({ModuleReceiver, 0, "T6RX000001", v("2.0.1.5"), v("1.0.0.1"), 1, false});
    return set;
}

ModuleInfo* ModuleSet::find(std::uint8_t id)
{
    const auto it = m_modules.find(id);
    return it == m_modules.end() ? nullptr : &it->second;
}

const ModuleInfo* ModuleSet::find(std::uint8_t id) const
{
    const auto it = m_modules.find(id);
    return it == m_modules.end() ? nullptr : &it->second;
}

} // namespace sim
