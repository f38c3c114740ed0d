/*
 * Converts between parameter values stored as info.size little-endian bytes and numbers or JSON
 * text, using the table row's type, default and range. numberWidth decides how many leading bytes
 * hold the number; zero marks a raw value, which every function keeps as bytes: zeros from
 * defaultValue and fromNumber, 0 from toNumber, hex from valueJson. Integer paths go through
 * readBits and signExtend, float paths copy a float or double directly, and fromNumber ends in
 * clampToRange unless told not to.
 */
#include "sim/value_codec.h"

#include "link/text_utils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace sim {

namespace {

// How many bytes carry the number: the type's width, cut to the table's size. Zero for raw values.
int numberWidth(const CommandInfo& info)
{
    const int width = valueTypeWidth(info.type);
    if (width <= 0)
        return 0;
    if (isFloatType(info.type) && info.size < width)
        return 0; // a float cut short is not a float: carried as bytes
    // e.g. a 4-byte integer type in a 2-byte row gives 2, while a float32 in a 2-byte row gives 0.
    return std::min<int>(width, info.size);
}

std::uint64_t readBits(const std::uint8_t* p, int width)
{
    std::uint64_t bits = 0;
    // Little-endian: bytes 0x34, 0x12 at width 2 give 0x1234.
    for (int i = 0; i < width; ++i)
        bits |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return bits;
}

void writeBits(std::uint8_t* p, int width, std::uint64_t bits)
{
    for (int i = 0; i < width; ++i)
        p[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::int64_t signExtend(std::uint64_t bits, int width)
{
    // Copies the width's top bit upward, e.g. 0xFFFE at width 2 becomes -2; at width 8 the bits
    // already fill an int64.
    if (width < 8 && (bits >> (width * 8 - 1)) & 1)
        bits |= ~std::uint64_t(0) << (width * 8);
    return static_cast<std::int64_t>(bits);
}

std::int64_t signedLimit(int width, bool upper)
{
    // Width 2 gives a shift of 15, so 32767 and -32768; width 8 takes the int64 limits directly
    // because shifting 1 by 63 would overflow the signed type.
    const int shift = width * 8 - 1;
    if (shift >= 63)
        return upper ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return upper ? (std::int64_t(1) << shift) - 1 : -(std::int64_t(1) << shift);
}

std::uint64_t unsignedLimit(int width)
{
    // Width 8 takes the uint64 maximum because a 64-bit shift is undefined; width 2 gives 65535.
    return width >= 8 ? std::numeric_limits<std::uint64_t>::max() : (std::uint64_t(1) << (width * 8)) - 1;
}

double readFloat(const std::uint8_t* p, int type)
{
    // Any float type other than float32 is read as an 8-byte double; numberWidth has already made
    // sure the row holds the full width.
    if (type == float32) {
        float f;
        std::memcpy(&f, p, sizeof f);
        return f;
    }
    double d;
    std::memcpy(&d, p, sizeof d);
    return d;
}

void writeFloat(std::uint8_t* p, int type, double v)
{
    if (type == float32) {
        const auto f = static_cast<float>(v);
        std::memcpy(p, &f, sizeof f);
    } else {
        std::memcpy(p, &v, sizeof v);
    }
}

template <class T>
std::string numberText(T v)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

} // namespace

std::vector<std::uint8_t> defaultValue(const CommandInfo& info)
{
    std::vector<std::uint8_t> value(info.size, 0);
    const int width = numberWidth(info);
    if (width == 0)
        return value;
    // Signed defaults are taken as int32 and sign-extended before writeBits keeps the low width
    // bytes, so a default of -1 fills a 2-byte value with 0xFF 0xFF.
    if (isFloatType(info.type))
        writeFloat(value.data(), info.type, rangeValue(info.type, info.def));
    else if (isSignedType(info.type))
        writeBits(value.data(), width, static_cast<std::uint64_t>(static_cast<std::int32_t>(info.def)));
    else
        writeBits(value.data(), width, info.def);
    return value;
}

bool hasRange(const CommandInfo& info)
{
    return rangeValue(info.type, info.min) < rangeValue(info.type, info.max);
}

ClampResult clampToRange(const CommandInfo& info, std::uint8_t* value)
{
    const int width = numberWidth(info);
    if (width == 0)
        return ClampResult::Unchanged;
    if (isFloatType(info.type)) {
        const double v = readFloat(value, info.type);
        // NaN is rejected before the range test, so it fails even in a row without a range.
        if (std::isnan(v))
            return ClampResult::Rejected;
        if (!hasRange(info))
            return ClampResult::Unchanged;
        const double lo = rangeValue(info.type, info.min);
        const double hi = rangeValue(info.type, info.max);
        const double c = std::clamp(v, lo, hi);
        if (c == v)
            return ClampResult::Unchanged;
        writeFloat(value, info.type, c);
        return ClampResult::Clamped;
    }
    if (!hasRange(info))
        return ClampResult::Unchanged;
    const std::uint64_t bits = readBits(value, width);
    if (isSignedType(info.type)) {
        const std::int64_t v = signExtend(bits, width);
        // The table's min and max are taken as int32 here, as signed defaults are.
        const std::int64_t c = std::clamp<std::int64_t>(v, static_cast<std::int32_t>(info.min),
                                                        static_cast<std::int32_t>(info.max));
        if (c == v)
            return ClampResult::Unchanged;
        writeBits(value, width, static_cast<std::uint64_t>(c));
        return ClampResult::Clamped;
    }
    // Unsigned rows clamp the raw bits against min and max directly, e.g. 300 in a 0..255 row
    // becomes 255.
    const std::uint64_t c = std::clamp<std::uint64_t>(bits, info.min, info.max);
    if (c == bits)
        return ClampResult::Unchanged;
    writeBits(value, width, c);
    return ClampResult::Clamped;
}

double toNumber(const CommandInfo& info, const std::uint8_t* value)
{
    const int width = numberWidth(info);
    if (width == 0)
        return 0;
    if (isFloatType(info.type))
        return readFloat(value, info.type);
    const std::uint64_t bits = readBits(value, width);
    if (isSignedType(info.type))
        return static_cast<double>(signExtend(bits, width));
    return static_cast<double>(bits);
}

std::vector<std::uint8_t> fromNumber(const CommandInfo& info, double number, bool keepInRange)
{
    std::vector<std::uint8_t> value(info.size, 0);
    const int width = numberWidth(info);
    // A NaN number or a raw row yields all-zero bytes.
    if (width == 0 || std::isnan(number))
        return value;
    if (isFloatType(info.type)) {
        writeFloat(value.data(), info.type, number);
    } else if (isSignedType(info.type)) {
        const double lo = static_cast<double>(signedLimit(width, false));
        const double hi = static_cast<double>(signedLimit(width, true));
        // std::round goes half away from zero, so 2.5 becomes 3 and -2.5 becomes -3; the type's
        // limits then hold the result, e.g. 40000 in a 2-byte signed value becomes 32767.
        const double r = std::clamp(std::round(number), lo, hi);
        // The largest 64-bit limit does not survive the round trip through double.
        const std::int64_t v = r >= 9.2e18 ? signedLimit(width, true) : static_cast<std::int64_t>(r);
        writeBits(value.data(), width, static_cast<std::uint64_t>(v));
    } else {
        const double hi = static_cast<double>(unsignedLimit(width));
        const double r = std::clamp(std::round(number), 0.0, hi);
        // The same guard for 8-byte unsigned values, whose maximum becomes 2^64 as a double.
        const std::uint64_t v = r >= 1.8e19 ? unsignedLimit(width) : static_cast<std::uint64_t>(r);
        writeBits(value.data(), width, v);
    }
    // The ClampResult is dropped: NaN has already returned above, so only Unchanged or Clamped can
    // come back.
    if (keepInRange)
        clampToRange(info, value.data());
    return value;
}

std::string valueJson(const CommandInfo& info, const std::uint8_t* value)
{
    const int width = numberWidth(info);
    if (width == 0) {
        std::string hex;
        bytesToHex(value, info.size, hex);
        return '"' + hex + '"';
    }
    if (isFloatType(info.type)) {
        const double v = readFloat(value, info.type);
        if (!std::isfinite(v))
            return "null";
        // float32 is printed as a float so to_chars gives the shortest text at that precision,
        // e.g. 0.1f prints as 0.1 and not as the digits of its widened double.
        return info.type == float32 ? numberText(static_cast<float>(v)) : numberText(v);
    }
    const std::uint64_t bits = readBits(value, width);
    if (isSignedType(info.type))
        return numberText(signExtend(bits, width));
    return numberText(bits);
}

} // namespace sim
