#pragma once

#include "core/protocol/table_text.h"
#include "sim/value_codec.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sim {

// One parameter of the controller: its table row and its value (the table's size in bytes, little-endian).
struct Parameter
{
    TableRow row;
    std::vector<std::uint8_t> value;
    bool held = false; // a value set by hand, which the pilot leaves alone
};

enum class WriteResult {
    Stored,
    Clamped,
    ReadOnly,
    Rejected
};

// Every parameter of the table with its value, starting at the defaults.
class ParameterStore
{
public:
    explicit ParameterStore(std::vector<TableRow> rows);

    std::size_t size() const { return m_byIndex.size(); }
    const Parameter* at(std::uint16_t index) const;
    Parameter* at(std::uint16_t index);
    const Parameter* find(std::string_view name) const;
    Parameter* find(std::string_view name);
    // The table index of a name, or -1.
    int indexOf(std::string_view name) const;
    // The wire size of an index's value, or -1 for an index the table does not hold.
    int valueSize(std::uint16_t index) const;

    // A write from the program: only writable entries change, and only to values inside the table's range.
    WriteResult write(std::uint16_t index, const std::uint8_t* bytes);
    // Back to the table's default (writable entries only; the others keep what the controller measures).
    void reset(std::uint16_t index);
    void resetAll();

    // The controller's own store: any entry, kept inside its type and its range where the table gives one.
    void setNumber(std::uint16_t index, double number);
    void setBytes(std::uint16_t index, const std::vector<std::uint8_t>& bytes);
    double number(std::uint16_t index) const;
    double number(std::string_view name, double fallback = 0) const;

    const std::map<std::uint16_t, Parameter>& all() const { return m_byIndex; }

private:
    std::map<std::uint16_t, Parameter> m_byIndex;
    std::unordered_map<std::string, std::uint16_t> m_byName;
};

} // namespace sim
