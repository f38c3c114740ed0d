#pragma once

#include "tests/kit/fake_dev_io.h"

#include <QString>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class qConnector;

namespace pagetest {

// The (index, value) records of a parameter write frame (command 0xA204), sized by the loaded parameter table.
std::vector<std::pair<std::uint16_t, std::int64_t>> writeRecords(const testkit::WrittenFrame& frame);

// The values written to one parameter, request after request (a frame sent again counts once), in the order they
// went out.
std::vector<std::int64_t> valuesWritten(const std::vector<testkit::WrittenFrame>& frames, const std::string& name);

// The module ids of the module-information queries (0x0FB1) among the frames.
std::vector<int> moduleQueries(const std::vector<testkit::WrittenFrame>& frames);

// Brings the connector's link up (a port open and a first frame) or down (a port close) on the fake link; true when
// the connector then reports it so.
bool linkUp(testkit::FakeDevIo& link, qConnector& connector);
bool linkDown(testkit::FakeDevIo& link, qConnector& connector);

} // namespace pagetest
