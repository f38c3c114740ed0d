#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

// One record of a batched parameter write: the table index and the value, which the item holds itself. A value of
// types 0..9 lies little-endian in the first bytes of value at the parameter's width; a raw parameter's bytes lie in
// raw.
struct WriteItem
{
    std::uint16_t index = 0xFFFF;
    std::uint8_t value[8] = {};
    std::vector<std::uint8_t> raw;

    WriteItem() = default;
    WriteItem(std::uint16_t at, const void* data, std::size_t width)
        : index(at)
    {
        std::memcpy(value, data, width < sizeof value ? width : sizeof value);
    }

    // An item from a number of the parameter's own width (std::uint8_t for int8u, std::int16_t for int16s, float...).
    template <class T>
    static WriteItem of(std::uint16_t at, T number)
    {
        static_assert(std::is_arithmetic_v<T> && sizeof(T) <= 8);
        return WriteItem(at, &number, sizeof number);
    }
    static WriteItem fromRaw(std::uint16_t at, std::vector<std::uint8_t> bytes)
    {
        WriteItem item;
        item.index = at;
        item.raw = std::move(bytes);
        return item;
    }
};
