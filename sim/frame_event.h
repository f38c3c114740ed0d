#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

enum class Direction {
    In,
    Out
};

// A parameter record of a frame: the index, its name in the table ("" when the table lacks it) and its value as a
// JSON token (empty in requests that carry no value).
struct LoggedRecord
{
    std::uint16_t index = 0;
    std::string name;
    std::string value;
};

// One frame that crossed the link, decoded for the log.
struct FrameEvent
{
    std::int64_t timeMs = 0;
    Direction direction = Direction::In;
    std::uint16_t command = 0;
    std::uint16_t sequence = 0;
    std::uint16_t length = 0;
    std::string kind;                  // the command kind: "info", "read", ...; "unknown" for ids nobody handles
    std::vector<LoggedRecord> records; // parameter frames
    std::string details;               // further JSON members, formatted, without braces
    std::string fault;                 // sent frames: "", "drop", "silent", "crc" or "length"
    int delayMs = 0;
};

// One line of JSON without its line end, e.g.
// {"t":1520,"dir":"out","cmd":"0xA205","seq":12,"len":34,"kind":"write","records":[{"index":5,"name":"x","value":3}]}
std::string frameEventJson(const FrameEvent& event);

// A JSON string literal: quotes, backslashes and control characters escaped, bytes above 0x7F as \u00XX.
std::string jsonString(std::string_view text);

} // namespace sim
