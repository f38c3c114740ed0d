#pragma once

// Parameter requests as expectations name them: the command and its records {name, value}, decoded and encoded with
// the loaded parameter table.

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace testkit {

using Records = std::vector<std::pair<std::string, long long>>;

// A frame by name: reads and resets carry value 0 in their records. The sequence is shown, never compared.
struct Frame
{
    std::uint16_t command = 0;
    int sequence = 0;
    Records records;

    bool operator==(const Frame& other) const { return command == other.command && records == other.records; }
};

Frame write(Records records);
Frame read(const std::vector<std::string>& names);
// The read frames of these parameters, ten a frame.
std::vector<Frame> reads(const std::vector<std::string>& names);
// The write frames that start (on) or stop push channel 0 for these parameters, at frequency 12.
std::vector<Frame> pushChannel0(const std::vector<std::string>& names, bool on);
std::vector<Frame> concat(std::initializer_list<std::vector<Frame>> parts);
QString describe(const std::vector<Frame>& frames);
// The values the write frames among these give one parameter, in order.
std::vector<long long> valuesWritten(const std::vector<Frame>& frames, const std::string& name);

// Decodes the records of a request or reply body (from its length word).
Frame decodeBody(const std::uint8_t* body, int recordOffset);
// A value as the table sizes it, little-endian.
void appendValue(std::vector<std::uint8_t>& out, long long value, int size);

} // namespace testkit
