/*
 * Renders a FrameEvent as one line of JSON for the log, with jsonString quoting every text field.
 * Records, details, fault and delay appear only when set. Details and record values are inserted
 * as JSON that is already formatted.
 */
#include "sim/frame_event.h"

#include <cstdio>

namespace sim {

std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Only the quote and the backslash get a backslash escape, and all other printable ASCII
        // passes as it is.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c >= 0x7F) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", c);
            out += buffer;
        } else {
            out += ch;
        }
    }
    out += '"';
    return out;
}

std::string frameEventJson(const FrameEvent& event)
{
    char cmd[8];
    std::snprintf(cmd, sizeof cmd, "0x%04X", event.command);
    std::string out = "{\"t\":" + std::to_string(event.timeMs) + ",\"dir\":\"" +
                      (event.direction == Direction::In ? "in" : "out") + "\",\"cmd\":\"" + cmd +
                      "\",\"seq\":" + std::to_string(event.sequence) + ",\"len\":" + std::to_string(event.length) +
                      ",\"kind\":" + jsonString(event.kind);
    if (!event.records.empty()) {
        out += ",\"records\":[";
        for (std::size_t i = 0; i < event.records.size(); ++i) {
            const LoggedRecord& r = event.records[i];
            if (i > 0)
                out += ',';
            out += "{\"index\":" + std::to_string(r.index) + ",\"name\":" + jsonString(r.name);
            // A record value is already a JSON token, so it goes in unquoted. An empty value
            // leaves the member out.
            if (!r.value.empty())
                out += ",\"value\":" + r.value;
            out += '}';
        }
        out += ']';
    }
    if (!event.details.empty())
        out += ',' + event.details;
    if (!event.fault.empty())
        out += ",\"fault\":" + jsonString(event.fault);
    if (event.delayMs > 0)
        out += ",\"delay\":" + std::to_string(event.delayMs);
    out += '}';
    return out;
}

} // namespace sim
