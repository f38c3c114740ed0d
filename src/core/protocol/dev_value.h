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

    // Named, so that DevValue(int) keeps meaning int32s: a zero value of the type a reader's name gives (-1 for an
    // unknown name), an int8u and an int16u value.
    static DevValue ofTypeName(const std::wstring& name);
    static DevValue ofInt8u(std::uint8_t number);
    static DevValue ofInt16u(std::uint16_t number);

    std::uint8_t bytes[8] = {};
    std::vector<std::uint8_t> raw;
    int type = -1;

    // The value at its type's width and signedness, widened (0 for raw and unset values).
    std::int64_t toInt64() const;
    double toDouble() const;

    // Decimal for the integer types, six significant digits for the float types, "Unknown" for every other type.
    std::wstring toText() const;

    // The width of the type in bytes (0 for raw and unset values).
    int size() const;
    // Reads text into value at value's type: integers in decimal, read again as hexadecimal (0x optional) when the
    // decimal reading is 0 and stopped early after a digit; floats in decimal. Text that is no number gives 0. False,
    // value unchanged, for raw and unset values.
    static bool fromText(const std::wstring& text, DevValue& value);
    // Sets the value from a number at its type's width (64-bit types sign-extend, floats convert); only those bytes
    // change. A raw or unset value becomes the int32s value of the number.
    void assignInt(std::int32_t number);
    // Copies size() little-endian bytes from source; returns how many (0 for raw and unset values).
    int assignBytes(const std::uint8_t* source);
};
