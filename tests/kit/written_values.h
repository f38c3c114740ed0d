#pragma once

#include "tests/kit/fake_dev_io.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testkit {

// What went out on the fake link, read with the loaded parameter table.

// The (index, value) records of a parameter write frame (command 0xA204).
std::vector<std::pair<std::uint16_t, std::int64_t>> writeRecords(const WrittenFrame& frame);

// The values written to one parameter, request after request (a frame sent again counts once), in the order they
// went out.
std::vector<std::int64_t> valuesWritten(const std::vector<WrittenFrame>& frames, const std::string& name);

// The module ids of the module-information queries (0x0FB1) among the frames.
std::vector<int> moduleQueries(const std::vector<WrittenFrame>& frames);

} // namespace testkit
