/*
 * Reads the frames the fake link recorded through the loaded parameter table: writeRecords splits
 * a write payload into index and value records, valuesWritten gathers one parameter's values and
 * counts each sequence number once, and moduleQueries lists the first payload byte of each
 * module-information query.
 */
#include "tests/kit/written_values.h"

#include "params/command_table.h"

#include <algorithm>
#include <set>

namespace testkit {

namespace {
constexpr std::uint16_t kWrite = 0xA204;
constexpr std::uint16_t kQueryDeviceInfo = 0x0FB1;
} // namespace

std::vector<std::pair<std::uint16_t, std::int64_t>> writeRecords(const WrittenFrame& frame)
{
    std::vector<std::pair<std::uint16_t, std::int64_t>> out;
    opu::QCommandTable* table = opu::QCommandTable::instance();
    if (frame.command != kWrite || table == nullptr)
        return out;
    const std::vector<std::uint8_t>& p = frame.payload;
    std::size_t at = 0;
    // Each record is a little-endian two-byte index followed by as many value bytes as the table
    // gives; an unknown index, or a record that runs past the payload, stops decoding and keeps
    // the earlier records.
    while (at + 2 <= p.size()) {
        const auto index = static_cast<std::uint16_t>(p[at] | (p[at + 1] << 8));
        const int size = table->sizeOf(index);
        if (size <= 0 || at + 2 + std::size_t(size) > p.size())
            break;
        std::int64_t value = 0;
        // Value bytes are little-endian and only the first eight are kept: size 2 with bytes 0x34,
        // 0x12 gives 0x1234.
        for (int b = std::min(size, 8) - 1; b >= 0; --b)
            value = (value << 8) | p[at + 2 + std::size_t(b)];
        out.emplace_back(index, value);
        at += 2 + std::size_t(size);
    }
    return out;
}

std::vector<std::int64_t> valuesWritten(const std::vector<WrittenFrame>& frames, const std::string& name)
{
    std::vector<std::int64_t> out;
    CommandInfo info;
    if (!opu::QCommandTable::instance() || !opu::QCommandTable::instance()->find(name, info))
        return out;
    std::set<std::uint16_t> seen; // the writer sends a frame again until it is answered: count each request once
    for (const WrittenFrame& frame : frames) {
        if (!seen.insert(frame.sequence).second)
            continue;
        for (const auto& [index, value] : writeRecords(frame)) {
            if (index == info.index)
                out.push_back(value);
        }
    }
    return out;
}

std::vector<int> moduleQueries(const std::vector<WrittenFrame>& frames)
{
    std::vector<int> out;
    for (const WrittenFrame& frame : frames) {
        if (frame.command == kQueryDeviceInfo && !frame.payload.empty())
            out.push_back(frame.payload[0]);
    }
    return out;
}

} // namespace testkit
