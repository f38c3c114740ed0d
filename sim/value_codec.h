#pragma once

#include "core/protocol/command_info.h"

#include <cstdint>
#include <string>
#include <vector>

// Parameter values as the controller keeps them: the table's size in bytes, little-endian, read by the table's type.
namespace sim {

// The value a parameter has after a reset: the table's default at the table's size (raw values are zero).
std::vector<std::uint8_t> defaultValue(const CommandInfo& info);

// The table's range applies when its minimum lies below its maximum; rows with an empty range take any value.
bool hasRange(const CommandInfo& info);

enum class ClampResult {
    Unchanged,
    Clamped,
    Rejected
};
// Brings a value (info.size bytes) into the table's range, in place. A float that is not a number is rejected.
ClampResult clampToRange(const CommandInfo& info, std::uint8_t* value);

// The value as a number (raw values read as 0).
double toNumber(const CommandInfo& info, const std::uint8_t* value);
// A number as a value of the parameter: rounded for integers, held inside the type and (unless told otherwise)
// inside the table's range.
std::vector<std::uint8_t> fromNumber(const CommandInfo& info, double number, bool keepInRange = true);

// The value as a JSON token: a number, null for a float that is not finite, a hex string for raw values.
std::string valueJson(const CommandInfo& info, const std::uint8_t* value);

} // namespace sim
