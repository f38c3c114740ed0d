#pragma once

#include "core/protocol/command_info.h"

#include <cstdint>
#include <string>
#include <vector>

// A typed value. Types 0..9 lie little-endian in the first bytes of the 8 value bytes at their type's width (the rest
// zero); raw values (type 10) lie in the byte array, whose length is the table's size. Type -1 means unset.
class DevValue
{
public:
    DevValue() = default;
    // An int32s value.
    DevValue(int number);

    std::uint8_t bytes[8] = {};
    std::vector<std::uint8_t> raw;
    int type = -1;

    // The value at its type's width and signedness, widened (0 for raw and unset values).
    std::int64_t toInt64() const;
    double toDouble() const;

    // Decimal for the integer types, six significant digits for the float types, "Unknown" for every other type.
    std::wstring toText() const;
};
