#include "core/protocol/dev_value.h"

#include <charconv>

DevValue::DevValue(int number)
    : type(int32s)
{
    const auto bits = static_cast<std::uint32_t>(number);
    // The lowest byte comes first, so -2 becomes FE FF FF FF.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::int64_t DevValue::toInt64() const
{
    const int width = valueTypeWidth(type);
    if (width <= 0)
        return 0;
    if (isFloatType(type))
        return static_cast<std::int64_t>(toDouble());
    std::uint64_t bits = 0;
    for (int i = 0; i < width; ++i)
        bits |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
    // When the top bit at the type's width is set, ones fill the upper bits, so an int8s 0xFF
    // becomes -1 while an int8u 0xFF stays 255.
    if (isSignedType(type) && width < 8 && (bits >> (width * 8 - 1)) & 1)
        bits |= ~std::uint64_t(0) << (width * 8); // sign-extend
    return static_cast<std::int64_t>(bits);
}

double DevValue::toDouble() const
{
    if (type == float32) {
        float f;
        std::memcpy(&f, bytes, sizeof f);
        return f;
    }
    if (type == float64) {
        double d;
        std::memcpy(&d, bytes, sizeof d);
        return d;
    }
    // An int64u is read whole as unsigned, because through toInt64 a value above 2^63 would turn
    // negative.
    if (type == int64u) {
        std::uint64_t u;
        std::memcpy(&u, bytes, sizeof u);
        return static_cast<double>(u);
    }
    return static_cast<double>(toInt64());
}

std::wstring DevValue::toText() const
{
    if (!isKnownType(type) || type == rawBytes)
        return L"Unknown";
    // Through to_chars, so the text is the same under every user locale.
    char buffer[64];
    std::to_chars_result r;
    if (isFloatType(type))
        r = std::to_chars(buffer, buffer + sizeof buffer, toDouble(), std::chars_format::general, 6);
    else if (isSignedType(type))
        r = std::to_chars(buffer, buffer + sizeof buffer, toInt64());
    else
        r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::uint64_t>(toInt64()));
    return std::wstring(buffer, r.ptr);
}
