#pragma once

#include "core/protocol/dev_value.h"
#include "devtools/core/param_table_tools.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// How the parameter table dialog shows and reads values, by the table's type code.
namespace devtable {

// Decimal integers, floats with six significant digits, raw bytes as "01 FF "; empty for any other type.
QString valueText(const DevValue& value, int type);

// "Min:\t..\nMax:\t..\nDefault:\t.." with the three range words read by the entry's type.
QString rangeTip(const Entry& entry);

// The bytes a write sends for text, at the entry's width: integers in decimal, floats, raw bytes as hex pairs
// (blanks ignored) at the start of a zeroed buffer of the entry's size. None when the text is no number, lies
// outside the type (300 for a one-byte field), or the hex does not fit.
std::optional<std::vector<std::uint8_t>> parseEntryText(const QString& text, const Entry& entry);

} // namespace devtable
