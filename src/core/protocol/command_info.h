#pragma once

#include <cstdint>
#include <cstring>

// What the parameter table knows of one parameter. The range fields hold unsigned or signed integer bits or
// single-precision floating-point bits, as the type says.
struct CommandInfo
{
    std::uint16_t index = 0;
    std::uint16_t type = 0;
    std::uint16_t size = 0;
    std::uint16_t attribute = 0;
    std::uint32_t min = 0;
    std::uint32_t max = 0;
    std::uint32_t def = 0;
};

// The type code of a parameter or value.
enum ValueType : int {
    int8u = 0,
    int16u = 1,
    int32u = 2,
    int64u = 3,
    int8s = 4,
    int16s = 5,
    int32s = 6,
    int64s = 7,
    float32 = 8,
    float64 = 9,
    rawBytes = 10
};

// Attribute bits of a table entry.
enum CommandAttribute : unsigned {
    AttributeWritable = 0x01,
    AttributeConfigFile = 0x08
};

// The byte width of a type (0 for raw bytes, whose width is the table's size; -1 for an unknown type).
inline int valueTypeWidth(int type)
{
    static const int widths[] = {1, 2, 4, 8, 1, 2, 4, 8, 4, 8, 0};
    return type >= 0 && type <= rawBytes ? widths[type] : -1;
}
inline bool isSignedType(int type)
{
    return type >= int8s && type <= int64s;
}
inline bool isFloatType(int type)
{
    return type == float32 || type == float64;
}
inline bool isKnownType(int type)
{
    return type >= int8u && type <= rawBytes;
}

// A range field read by the type: signed and unsigned integers widen, floats come from their single-precision bits.
inline double rangeValue(int type, std::uint32_t bits)
{
    if (isFloatType(type)) {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    if (isSignedType(type))
        return static_cast<std::int32_t>(bits);
    return bits;
}
