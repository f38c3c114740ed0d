/*
 * Turns parameter frames into and out of named records through the command table. The builders
 * make read, write and channel-0 push frames, split so that no frame holds more than ten records.
 * decodeBody turns a received body back into names and signed or unsigned values. describe and
 * valuesWritten let a test print a list of frames or pick values out of it.
 */
#include "tests/kit/named_frames.h"

#include "link/frame_codec.h"
#include "params/command_table.h"

#include <algorithm>
#include <cstdio>

namespace testkit {

namespace {

constexpr std::uint16_t kRead = 0xA202;
constexpr std::uint16_t kReset = 0xA206;
constexpr std::uint16_t kWrite = 0xA204;

// Assembles up to 8 bytes little-endian and, for signed types under 8 bytes, copies the top bit
// upward. With size 2 and bytes FE FF, the bits are 0xFFFE; since the sign bit 0x8000 is set, a
// signed type gives -2 and an unsigned type gives 65534.
long long decodeValue(const std::uint8_t* data, int size, int type)
{
    std::uint64_t bits = 0;
    for (int i = std::min(size, 8) - 1; i >= 0; --i)
        bits = (bits << 8) | data[i];
    if (isSignedType(type) && size < 8) {
        const std::uint64_t sign = std::uint64_t(1) << (8 * size - 1);
        if (bits & sign)
            bits |= ~((sign << 1) - 1);
    }
    return static_cast<long long>(bits);
}

// Splits items into groups of ten in order: 23 items give groups of 10, 10 and 3, and no items
// give no groups.
template <class T>
std::vector<std::vector<T>> inTens(const std::vector<T>& items)
{
    std::vector<std::vector<T>> out;
    for (std::size_t first = 0; first < items.size(); first += 10)
        out.emplace_back(items.begin() + static_cast<long>(first),
                         items.begin() + static_cast<long>(std::min(items.size(), first + 10)));
    return out;
}

} // namespace

// Writes size bytes little-endian, so -2 with size 2 gives FE FF. The shift uses i % 8 because
// shifting a 64-bit value by 64 or more is undefined, so sizes over 8 repeat the value's bytes.
void appendValue(std::vector<std::uint8_t>& out, long long value, int size)
{
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * (i % 8))));
}

Frame write(Records records)
{
    return Frame{kWrite, 0, std::move(records)};
}

// Each name carries 0, since a read only names its parameters.
Frame read(const std::vector<std::string>& names)
{
    Frame frame{kRead, 0, {}};
    for (const std::string& name : names)
        frame.records.emplace_back(name, 0);
    return frame;
}

std::vector<Frame> reads(const std::vector<std::string>& names)
{
    std::vector<Frame> frames;
    for (const std::vector<std::string>& ten : inTens(names))
        frames.push_back(read(ten));
    return frames;
}

std::vector<Frame> pushChannel0(const std::vector<std::string>& names, bool on)
{
    opu::QCommandTable* table = opu::QCommandTable::instance();
    Records items;
    if (on) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            char slot[32];
            // The %2d pads single digits with a space, so slot 3 is named "fix_send_index[ 3]_0".
            // Each slot's value is the table index of its parameter.
            std::snprintf(slot, sizeof slot, "fix_send_index[%2d]_0", static_cast<int>(i));
            items.emplace_back(slot, table->indexOf(names[i]));
        }
    }
    // When on, the frequency is 12 and the size is the name count. When off, the slots are left
    // out and all three fields are 0. Twelve names give 15 records, written as frames of 10 and 5.
    items.emplace_back("fix_send[0].send_frequency_0", on ? 12 : 0);
    items.emplace_back("fix_send[0].send_start_index_0", 0);
    items.emplace_back("fix_send[0].send_size_0", on ? static_cast<long long>(names.size()) : 0);
    std::vector<Frame> frames;
    for (Records& ten : inTens(items))
        frames.push_back(write(std::move(ten)));
    return frames;
}

std::vector<Frame> concat(std::initializer_list<std::vector<Frame>> parts)
{
    std::vector<Frame> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

QString describe(const std::vector<Frame>& frames)
{
    QString out;
    for (const Frame& frame : frames) {
        // The command is printed in hex and the sequence in decimal, each frame on its own
        // indented line.
        out += QStringLiteral("\n  %1 #%2:").arg(frame.command, 0, 16).arg(frame.sequence);
        for (const auto& [name, value] : frame.records)
            out += QStringLiteral(" %1=%2").arg(QString::fromStdString(name)).arg(value);
    }
    return out;
}

std::vector<long long> valuesWritten(const std::vector<Frame>& frames, const std::string& name)
{
    std::vector<long long> out;
    for (const Frame& frame : frames) {
        for (const auto& [record, value] : frame.records) {
            // Only write frames count; the same name in a read or reset frame is skipped.
            if (frame.command == kWrite && record == name)
                out.push_back(value);
        }
    }
    return out;
}

Frame decodeBody(const std::uint8_t* body, int recordOffset)
{
    opu::QCommandTable* table = opu::QCommandTable::instance();
    Frame frame;
    frame.command = bodyCommand(body);
    frame.sequence = bodySequence(body);
    // The records end before the trailer; recordOffset, given by the caller, is where the first
    // 2-byte index starts.
    const int end = bodyLength(body) - frame::kTrailerSize;
    // Reads and resets name their parameters only.
    const bool withValues = frame.command != kRead && frame.command != kReset;
    for (int pos = recordOffset; pos + 2 <= end;) {
        const std::uint16_t index = readLe16(body + pos);
        const std::string name = table->nameOf(index);
        if (!withValues) {
            frame.records.emplace_back(name, 0);
            pos += 2;
            continue;
        }
        const int size = table->sizeOf(index);
        // An unknown size or a value running past the end stops decoding; the records read so far
        // are kept.
        if (size < 0 || pos + 2 + size > end)
            break;
        frame.records.emplace_back(name, decodeValue(body + pos + 2, size, table->typeOf(index)));
        pos += 2 + size;
    }
    return frame;
}

} // namespace testkit
