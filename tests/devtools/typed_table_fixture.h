/*
 * Fills a command table with one writable parameter per value type, for tests that need every type
 * at a known index. The loop counter sets each parameter's index and type, so kTypedNames must
 * follow type order. Bounds and defaults are stored as 32-bit words: signed minimums as two's
 * complement and float values as IEEE bit patterns through floatBits.
 */
#pragma once

#include "core/protocol/command_info.h"
#include "params/command_table.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace devtest {

// One writable parameter of every type, at indexes 0..10 in type order; the raw one is 6 bytes wide.
inline const char* const kTypedNames[] = {"t.u8",  "t.u16", "t.u32", "t.u64", "t.s8", "t.s16",
                                          "t.s32", "t.s64", "t.f32", "t.f64", "t.raw"};
constexpr int kRawSize = 6;

inline std::uint32_t floatBits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline void loadTypedTable(opu::QCommandTable& table)
{
    table.clear();
    for (std::uint16_t i = 0; i <= rawBytes; ++i) {
        auto* info = new CommandInfo{};
        info->index = i;
        info->type = i;
        info->size = static_cast<std::uint16_t>(i == rawBytes ? kRawSize : valueTypeWidth(i));
        info->attribute = AttributeWritable;
        info->max = 200;
        info->def = 5;
        if (i >= int8s && i <= int64s) {
            info->min = static_cast<std::uint32_t>(-100);
            info->max = 100;
        }
        if (i == float32 || i == float64) {
            info->min = floatBits(0);
            info->max = floatBits(10);
            info->def = floatBits(2.5f);
        }
        table.addCommand(kTypedNames[i], info);
    }
}

} // namespace devtest
