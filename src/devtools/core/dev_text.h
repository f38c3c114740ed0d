#pragma once

#include <deque>
#include <string>
#include <vector>

// Text handling shared by the developer tools' files and console lines.

namespace devtext {

// Tabs become blanks, runs of blanks one blank, then one leading and one trailing blank go.
std::wstring prepareLine(const std::wstring& line);
// The words of a prepared line, cut at every blank (an empty line gives one empty word).
std::deque<std::wstring> splitWords(const std::wstring& prepared);
// The word at index, or empty when the line has fewer.
std::wstring wordAt(const std::deque<std::wstring>& words, std::size_t index);
// Comment lines start with ';' or '#'.
bool isComment(const std::wstring& prepared);

// Reads a file as bytes, one character each, cut at line feeds (a carriage return before one is dropped). The text
// after the last line feed is a line too, empty when the file ends with one. False when the file cannot be read.
bool readByteLines(const std::string& path, std::vector<std::wstring>& lines);
// A wide text as UTF-8, for the printf family and for file names.
std::string toUtf8(const std::wstring& text);
std::wstring fromUtf8(const std::string& text);

} // namespace devtext
