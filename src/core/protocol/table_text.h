#pragma once

#include "core/protocol/command_info.h"

#include <string>
#include <string_view>
#include <vector>

// The text form of the parameter table: a comment header, then one line per parameter with eight tab-separated
// fields (index, type, size, attribute, min, max, default, name). Numbers are always read and written in the C
// locale, so the file means the same under every user locale.

struct TableRow
{
    std::string name;
    CommandInfo info;
};

constexpr std::size_t kMaxParameterName = 255;

// Parses one line (without its line end; trailing carriage returns are ignored). Returns false for comments, short
// lines, malformed lines (an index, size or attribute outside 0..65535 too), unknown types and over-long names.
bool parseTableLine(std::string_view line, TableRow& row);

// Whether a table line can carry this name so that it reads back the same: 1..255 characters, no line break, not
// starting with a blank nor ending in a carriage return (the parser drops those).
bool nameFitsTableText(std::string_view name);

// Every parameter line of a table text, in file order.
std::vector<TableRow> parseTableText(std::string_view text);

// The header line, without its line end.
std::string tableHeaderLine();
// One parameter line, without its line end; empty for a type outside 0..10.
std::string formatTableLine(const TableRow& row);
