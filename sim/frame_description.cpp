// How the controller describes a frame for the log: its ids and the records or fields its payload carries.
#include "sim/controller.h"

#include "link/frame_codec.h"
#include "link/text_utils.h"

#include <charconv>

namespace sim {

namespace {

// Float types go through rangeValue. Signed types reinterpret the 32 bits as int32, so 0xFFFFFFFF
// prints as -1, and all other types print as unsigned.
std::string rangeJson(const CommandInfo& info, std::uint32_t bits)
{
    char buffer[48];
    std::to_chars_result r;
    if (isFloatType(info.type))
        r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(rangeValue(info.type, bits)));
    else if (isSignedType(info.type))
        r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int32_t>(bits));
    else
        r = std::to_chars(buffer, buffer + sizeof buffer, bits);
    return std::string(buffer, r.ptr);
}

// Reads id at 0, a 10-byte hardware name at 2 cut at its first NUL, the firmware version at 12,
// the loader version at 16 and a variant byte at 20. The caller makes sure that 32 record bytes
// are there.
std::string moduleJson(const std::uint8_t* record)
{
    const std::string hardware(reinterpret_cast<const char*>(record + 2), 10);
    return "\"module\":{\"id\":" + std::to_string(record[0]) +
           ",\"hardware\":" + jsonString(hardware.substr(0, hardware.find('\0'))) + ",\"firmware\":\"" +
           versionText(readLe32(record + 12)) + "\",\"loader\":\"" + versionText(readLe32(record + 16)) +
           "\",\"variant\":" + std::to_string(record[20]) + '}';
}

// Reads type, size and attribute as 16-bit fields at 0, 2 and 4, and min, max and default as
// 32-bit fields at 6, 10 and 14. The name runs from 18 to the end, cut at its first NUL, so a
// record without even one name byte is read as the table's end.
std::string entryJson(const std::uint8_t* record, int size)
{
    if (size < 19)
        return "\"entry\":null"; // the end of the table
    CommandInfo info;
    info.type = readLe16(record);
    info.size = readLe16(record + 2);
    info.attribute = readLe16(record + 4);
    const std::string name(reinterpret_cast<const char*>(record + 18), static_cast<std::size_t>(size - 18));
    return "\"entry\":{\"type\":" + std::to_string(info.type) + ",\"size\":" + std::to_string(info.size) +
           ",\"attribute\":" + std::to_string(info.attribute) + ",\"min\":" + rangeJson(info, readLe32(record + 6)) +
           ",\"max\":" + rangeJson(info, readLe32(record + 10)) +
           ",\"default\":" + rangeJson(info, readLe32(record + 14)) +
           ",\"name\":" + jsonString(name.substr(0, name.find('\0'))) + '}';
}

} // namespace

FrameEvent Controller::describe(const std::uint8_t* body, Direction direction) const
{
    FrameEvent e;
    e.direction = direction;
    e.command = bodyCommand(body);
    e.sequence = bodySequence(body);
    e.length = bodyLength(body);
    // A reply's id is its request's id plus one, so an outgoing frame takes the kind of its id
    // minus one. A pushed frame answers no request, so its kind is set to "push" at the end.
    e.kind = kindOf(direction == Direction::In ? e.command : static_cast<std::uint16_t>(e.command - 1));

    const std::uint8_t* payload = body + frame::kPayloadOffset;
    const int payloadSize = e.length - frame::kMinBodyLength;
    const std::uint8_t* records = body + frame::kRecordsOffset;
    // In replies the records follow a one-byte result, so they are one byte shorter than the
    // payload.
    const int recordSize = payloadSize - 1;
    // Records of index and value, cut by the table's sizes; an index the table lacks ends the walk.
    const auto valueRecords = [this, &e](const std::uint8_t* p, int size) {
        for (int pos = 0; pos + 2 <= size;) {
            const std::uint16_t index = readLe16(p + pos);
            const Parameter* param = m_store.at(index);
            if (!param || pos + 2 + static_cast<int>(param->value.size()) > size) {
                e.records.push_back({index, param ? param->row.name : "", ""});
                break;
            }
            e.records.push_back({index, param->row.name, valueJson(param->row.info, p + pos + 2)});
            pos += 2 + static_cast<int>(param->value.size());
        }
    };

    switch (e.command) {
    case cmd::kModuleInfo:
    case cmd::kLoaderState:
        if (payloadSize >= 1)
            e.details = "\"module\":" + std::to_string(payload[0]);
        break;
    case cmd::kModuleInfo + 1:
        if (recordSize >= 32)
            e.details = moduleJson(records);
        break;
    case cmd::kLoaderState + 1:
        if (payloadSize >= 1)
            e.details = "\"state\":" + std::to_string(payload[0]);
        break;
    case cmd::kTableEntry:
        if (payloadSize >= 2)
            e.details = "\"entry\":" + std::to_string(readLe16(payload));
        break;
    case cmd::kTableEntry + 1:
        e.details = entryJson(records, recordSize);
        break;
    case cmd::kRead:
    case cmd::kReset:
        // These requests carry bare 16-bit indexes. An odd trailing byte is ignored.
        for (int pos = 0; pos + 2 <= payloadSize; pos += 2) {
            const std::uint16_t index = readLe16(payload + pos);
            const Parameter* param = m_store.at(index);
            e.records.push_back({index, param ? param->row.name : "", ""});
        }
        break;
    case cmd::kWrite:
        // A write request has no result byte, so its records start right at the payload.
        valueRecords(payload, payloadSize);
        break;
    case cmd::kRead + 1:
    case cmd::kWrite + 1:
    case cmd::kReset + 1:
    case cmd::kPushedValues:
        valueRecords(records, recordSize);
        break;
    // Ids without a decoder of their own show their payload as hex.
    default:
        if (payloadSize > 0) {
            std::string hex;
            bytesToHex(payload, payloadSize, hex);
            e.details = "\"payload\":\"" + hex + '"';
        }
        break;
    }
    if (e.command == cmd::kPushedValues)
        e.kind = "push";
    return e;
}

} // namespace sim
