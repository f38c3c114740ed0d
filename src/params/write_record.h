#pragma once

#include <cstdint>

namespace opu {

// One record of a write frame: the parameter index and the byte count of the value behind it.
struct WriteRecord
{
    std::uint16_t index = 0;
    std::uint16_t size = 0;
};

} // namespace opu
