#pragma once

#include <cstdarg>
#include <string>

// The levelled, tagged console log on standard output. Every line is "[tag      @ nnnn] message", numbered by a
// process-wide counter and written whole under one lock, coloured by level when standard output is a terminal.
//
// Levels: 0 normal, 1 success, 2 notable, 3 error, 4 and 5 unused, 6 verbose; 7 and above print as 0.

void debugPrint(int level, const char* tag, const char* format, ...) __attribute__((format(printf, 3, 4)));
void debugPrintTag(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void debugPrintLevel(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void debugPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void debugPrintV(const char* tag, const char* format, int level, va_list args) __attribute__((format(printf, 2, 0)));

// "\r[nn%]  " and a 70-character bar of '>' and '='; leaves the cursor on the line, so the next log line starts
// on a fresh one. Not under the console lock.
void printProgress(int percent);

// Aligned "name : value" lines, section heads and result lines, under the console lock.
void printNameValue(const std::string& name, const std::string& value);
void printNameValue(const std::wstring& name, const std::wstring& value);
void printSectionHead(const std::string& name);
void printSectionHead(const std::wstring& name);
void printResultLine(const std::wstring& text, bool ok);

namespace consolelog {
// The number of lines written so far (the next line's number).
int messageCount();
} // namespace consolelog
