/*
 * Writes levelled, tagged and numbered log lines, plus formatted report lines, to standard output.
 * Every writer except printProgress takes one recursive console lock, so lines from different
 * threads do not interleave and a thread already holding the lock can take it again. debugPrint
 * and its variants all go through debugPrintV, supplying a default tag or level. printProgress
 * leaves the cursor mid-line and sets a flag, so the next log line begins with a newline.
 */
#include "link/console_log.h"

#include "link/text_utils.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace {

// The console lock: made on first use and never destroyed, so threads that log during exit still find it.
std::recursive_mutex& consoleLock()
{
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

int s_messageCount = 0;             // guarded by the console lock
std::atomic<bool> s_midLine{false}; // a progress bar left the cursor inside a line

// ANSI forms of the seven level colours: normal, bright green, yellow, bright red, bright magenta, bright blue,
// bright cyan.
const char* const kLevelColours[7] = {"\033[0m",  "\033[92m", "\033[93m", "\033[91m",
                                      "\033[95m", "\033[94m", "\033[96m"};

bool stdoutIsTerminal()
{
    // Checked for each line rather than once.
    return isatty(fileno(stdout)) == 1;
}

} // namespace

void debugPrintV(const char* tag, const char* format, int level, va_list args)
{
    // Out-of-range levels fall back to 0, so kLevelColours is never indexed past its seven
    // entries.
    if (level < 0 || level >= 7)
        level = 0;
    std::lock_guard lock(consoleLock());
    if (stdout == nullptr)
        return;
    const bool colour = stdoutIsTerminal();
    // Ends a progress bar's line first, so the log line does not overwrite it.
    if (s_midLine.exchange(false))
        std::fputc('\n', stdout);
    if (colour)
        std::fputs(kLevelColours[level], stdout);
    // A null or empty tag prints as "default". The counter is read and incremented under the lock,
    // so line numbers are unique and follow output order.
    std::fprintf(stdout, "[%-8s @ %4d] ", (tag && *tag) ? tag : "default", s_messageCount++);
    std::vfprintf(stdout, format, args);
    // The colour is reset before the newline, so later output starts in the normal colour.
    if (colour)
        std::fputs(kLevelColours[0], stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void debugPrint(int level, const char* tag, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    debugPrintV(tag, format, level, args);
    va_end(args);
}

void debugPrintTag(const char* tag, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    debugPrintV(tag, format, 1, args);
    va_end(args);
}

void debugPrintLevel(int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    debugPrintV("", format, level, args);
    va_end(args);
}

void debugPrintf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    debugPrintV("", format, 1, args);
    va_end(args);
}

void printProgress(int percent)
{
    // Of 70 bar cells, percent * 70 / 100 are '>' and the rest '=': 50 gives 35 of each, and 100
    // gives 70 '>' and no '='.
    const int done = percent * 70 / 100;
    std::string bar = "\r[" + std::to_string(percent) + "%]  ";
    // Negative counts are clamped to zero before appending.
    bar.append(done > 0 ? done : 0, '>');
    bar.append(70 - done > 0 ? 70 - done : 0, '=');
    std::fputs(bar.c_str(), stdout);
    std::fflush(stdout);
    s_midLine = true;
}

void printNameValue(const std::string& name, const std::string& value)
{
    std::lock_guard lock(consoleLock());
    // Names under 30 characters are padded into a 29-wide column; longer names take their own
    // line, and the value follows after four tabs.
    if (name.size() < 30)
        std::fprintf(stdout, "  %-29s : %s\n", name.c_str(), value.c_str());
    else
        std::fprintf(stdout, "  %s\n\t\t\t\t: %s\n", name.c_str(), value.c_str());
    std::fflush(stdout);
}

void printNameValue(const std::wstring& name, const std::wstring& value)
{
    printNameValue(toGbkString(name), toGbkString(value));
}

void printSectionHead(const std::string& name)
{
    std::lock_guard lock(consoleLock());
    std::fprintf(stdout, "%s ->\n", name.c_str());
    std::fflush(stdout);
}

void printSectionHead(const std::wstring& name)
{
    printSectionHead(toGbkString(name));
}

void printResultLine(const std::wstring& text, bool ok)
{
    std::lock_guard lock(consoleLock());
    const std::string line = toGbkString(text);
    // Both forms end at column 79, as 76 + "OK!" and 74 + "Fail!"; text longer than the field
    // pushes the marker right.
    if (ok)
        std::fprintf(stdout, "%-76sOK!\n", line.c_str());
    else
        std::fprintf(stdout, "%-74sFail!\n", line.c_str());
    std::fflush(stdout);
}

int consolelog::messageCount()
{
    std::lock_guard lock(consoleLock());
    return s_messageCount;
}
