/*
 * Builds named typed values and reads text into a value's type. Integer text is parsed as a C
 * library reader would, wrapping modulo 2^64. It is then cut to its read width and stored
 * little-endian at the type's width. Float text goes through from_chars.
 */
#include "core/protocol/dev_value.h"
#include "core/protocol/value_type_names.h"

#include <charconv>
#include <cstring>
#include <cwctype>
#include <string>

namespace {

// An integer as a C library reader takes it: blanks, a sign, digits; the magnitude wraps modulo 2^64.
struct IntegerReading
{
    std::uint64_t value = 0; // the sign applied, modulo 2^64
    bool anyDigit = false;
    std::size_t end = 0; // where the reading stopped
};

int digitValue(wchar_t c, int base)
{
    int d = -1;
    if (c >= L'0' && c <= L'9')
        d = c - L'0';
    else if (c >= L'a' && c <= L'f')
        d = c - L'a' + 10;
    else if (c >= L'A' && c <= L'F')
        d = c - L'A' + 10;
    // A letter past the base, such as 'a' in base 10, counts as no digit.
    return d < base ? d : -1;
}

std::size_t skipBlanks(const std::wstring& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i])))
        ++i;
    return i;
}

IntegerReading readInteger(const std::wstring& text, int base)
{
    IntegerReading r;
    std::size_t i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    // The 0x prefix is skipped only in base 16, and only when a hex digit follows it. So "0x"
    // alone reads the 0 and stops at the x.
    if (base == 16 && i + 1 < text.size() && text[i] == L'0' && (text[i + 1] == L'x' || text[i + 1] == L'X') &&
        i + 2 < text.size() && digitValue(text[i + 2], 16) >= 0)
        i += 2;
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int d = digitValue(text[i], base);
        if (d < 0)
            break;
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        r.anyDigit = true;
    }
    if (r.anyDigit)
        r.end = i;
    // This is two's complement negation: "-1" gives 2^64-1, which atReadWidth cuts to 0xFFFFFFFF
    // for a 32-bit read.
    r.value = negative ? ~magnitude + 1 : magnitude;
    return r;
}

// The number at the width it is read with: 32 bits for the 8-, 16- and 32-bit types, 64 for the 64-bit ones.
std::uint64_t atReadWidth(std::uint64_t value, int width)
{
    // Width is the type's size in bytes. So an int8u keeps "300" as 300 here, and storeLe then
    // keeps only its low byte, 44.
    return width == 8 ? value : value & 0xFFFFFFFFu;
}

double readFloat(const std::wstring& text)
{
    std::size_t i = skipBlanks(text);
    // from_chars takes no leading '+', so one is skipped here; a '-' is left for from_chars to
    // read.
    if (i < text.size() && text[i] == L'+')
        ++i;
    std::string narrow;
    // Only ASCII characters are passed on, and copying stops at the first other character;
    // from_chars then parses the longest number it can find at the start.
    for (; i < text.size() && text[i] > 0 && text[i] < 128; ++i)
        narrow.push_back(static_cast<char>(text[i]));
    double number = 0;
    const auto r = std::from_chars(narrow.data(), narrow.data() + narrow.size(), number);
    return r.ec == std::errc() ? number : 0.0;
}

void storeLe(std::uint8_t* bytes, std::uint64_t bits, int width)
{
    for (int i = 0; i < width; ++i)
        bytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

} // namespace

DevValue DevValue::ofTypeName(const std::wstring& name)
{
    DevValue v;
    v.type = valueTypeFromName(name);
    return v;
}

DevValue DevValue::ofInt8u(std::uint8_t number)
{
    DevValue v;
    v.type = int8u;
    v.bytes[0] = number;
    return v;
}

DevValue DevValue::ofInt16u(std::uint16_t number)
{
    DevValue v;
    v.type = int16u;
    storeLe(v.bytes, number, 2);
    return v;
}

int DevValue::size() const
{
    return valueTypeSize(type);
}

bool DevValue::fromText(const std::wstring& text, DevValue& value)
{
    const int width = valueTypeSize(value.type);
    // Raw and unset values have width 0 and are left untouched.
    if (width == 0)
        return false;
    if (value.type == float32) {
        const float f = static_cast<float>(readFloat(text));
        std::memcpy(value.bytes, &f, sizeof f);
        return true;
    }
    if (value.type == float64) {
        const double d = readFloat(text);
        std::memcpy(value.bytes, &d, sizeof d);
        return true;
    }
    const IntegerReading decimal = readInteger(text, 10);
    // Only a zero followed by more text is read again in hex: "7z" stays 7, "0" stays 0, and "0z"
    // reads 0 in hex as well.
    std::uint64_t number = atReadWidth(decimal.value, width);
    // 0x1A and 0A5 read 0 in decimal and stop at a letter: those were meant as hexadecimal.
    if (number == 0 && decimal.anyDigit && decimal.end < text.size())
        number = atReadWidth(readInteger(text, 16).value, width);
    storeLe(value.bytes, number, width);
    return true;
}

void DevValue::assignInt(std::int32_t number)
{
    switch (type) {
    case float32: {
        const float f = static_cast<float>(number);
        std::memcpy(bytes, &f, sizeof f);
        return;
    }
    case float64: {
        const double d = number;
        std::memcpy(bytes, &d, sizeof d);
        return;
    }
    default:
        break;
    }
    const int width = valueTypeSize(type);
    // A raw or unset value is replaced whole by the int32s value, which also empties its raw
    // bytes.
    if (width == 0) {
        *this = DevValue(number);
        return;
    }
    // Widening to 64 bits first sign-extends the number, so -1 fills all eight bytes of an int64u;
    // narrower types keep only their low bytes.
    storeLe(bytes, static_cast<std::uint64_t>(static_cast<std::int64_t>(number)), width);
}

int DevValue::assignBytes(const std::uint8_t* source)
{
    const int width = valueTypeSize(type);
    // source must hold at least width bytes; nothing is read when the width is 0.
    if (width > 0)
        std::memcpy(bytes, source, static_cast<std::size_t>(width));
    return width;
}
