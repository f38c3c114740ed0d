#include "core/protocol/table_text.h"

#include <charconv>
#include <cstdio>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Takes the next blank-separated field off the front of `rest`.
bool nextField(std::string_view& rest, std::string_view& field)
{
    std::size_t start = 0;
    while (start < rest.size() && isBlank(rest[start]))
        ++start;
    std::size_t end = start;
    while (end < rest.size() && !isBlank(rest[end]))
        ++end;
    if (start == end)
        return false;
    field = rest.substr(start, end - start);
    rest.remove_prefix(end);
    return true;
}

template <class T>
bool parseWhole(std::string_view text, T& value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// A range field by the type: unsigned 32-bit, signed 32-bit or single precision, stored as raw 32 bits.
bool parseRange(std::string_view text, int type, std::uint32_t& bits)
{
    if (isFloatType(type)) {
        float f = 0;
        if (!parseWhole(text, f))
            return false;
        std::memcpy(&bits, &f, sizeof bits);
        return true;
    }
    if (isSignedType(type)) {
        std::int32_t v = 0;
        if (!parseWhole(text, v))
            return false;
        bits = static_cast<std::uint32_t>(v);
        return true;
    }
    return parseWhole(text, bits);
}

void appendRange(std::string& out, int type, std::uint32_t bits)
{
    char buffer[64];
    std::to_chars_result r;
    if (isFloatType(type))
        r = std::to_chars(buffer, buffer + sizeof buffer, rangeValue(type, bits), std::chars_format::fixed, 6);
    else if (isSignedType(type))
        r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int32_t>(bits));
    else
        r = std::to_chars(buffer, buffer + sizeof buffer, bits);
    out.append(buffer, r.ptr);
}

} // namespace

bool parseTableLine(std::string_view line, TableRow& row)
{
    // Every carriage return at the end goes: a file converted twice ends its lines in CR CR LF, and a name that kept
    // one would neither match its callers nor survive a dump.
    while (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // Lines of nine characters or fewer (line feed included) cannot hold a row.
    if (line.size() + 1 <= 9 || line.front() == ';')
        return false;

    std::string_view rest = line;
    std::string_view fields[7];
    for (auto& field : fields) {
        if (!nextField(rest, field))
            return false;
    }
    int head[4];
    for (int i = 0; i < 4; ++i) {
        if (!parseWhole(fields[i], head[i]))
            return false;
    }
    const int type = head[1];
    if (!isKnownType(type))
        return false;
    // Index, size and attribute are 16-bit words: a wider number would alias another parameter, not name this one.
    for (int i : {0, 2, 3}) {
        if (head[i] < 0 || head[i] > 0xFFFF)
            return false;
    }
    CommandInfo info;
    info.index = static_cast<std::uint16_t>(head[0]);
    info.type = static_cast<std::uint16_t>(type);
    info.size = static_cast<std::uint16_t>(head[2]);
    info.attribute = static_cast<std::uint16_t>(head[3]);
    if (!parseRange(fields[4], type, info.min) || !parseRange(fields[5], type, info.max) ||
        !parseRange(fields[6], type, info.def))
        return false;

    std::size_t nameStart = 0;
    while (nameStart < rest.size() && isBlank(rest[nameStart]))
        ++nameStart;
    const std::string_view name = rest.substr(nameStart); // trailing blanks belong to the name
    if (name.empty() || name.size() > kMaxParameterName)
        return false;
    row.name.assign(name);
    row.info = info;
    return true;
}

bool nameFitsTableText(std::string_view name)
{
    return !name.empty() && name.size() <= kMaxParameterName && !isBlank(name.front()) && name.back() != '\r' &&
           name.find('\n') == std::string_view::npos;
}

std::vector<TableRow> parseTableText(std::string_view text)
{
    std::vector<TableRow> rows;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        TableRow row;
        if (parseTableLine(line, row))
            rows.push_back(std::move(row));
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return rows;
}

std::string tableHeaderLine()
{
    return ";index\tid\tsize\tattribute\tmin\tmax\tdefault\tname";
}

std::string formatTableLine(const TableRow& row)
{
    const CommandInfo& info = row.info;
    if (!isKnownType(info.type))
        return {};
    std::string out = std::to_string(info.index) + '\t' + std::to_string(info.type) + '\t' + std::to_string(info.size) +
                      '\t' + std::to_string(info.attribute) + '\t';
    appendRange(out, info.type, info.min);
    out += '\t';
    appendRange(out, info.type, info.max);
    out += '\t';
    appendRange(out, info.type, info.def);
    out += '\t';
    out += row.name;
    return out;
}
