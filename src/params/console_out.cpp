/*
 * Prints printf-style text to standard output and flushes it at once.
 */
#include "params/console_out.h"

#include <cstdarg>
#include <cstdio>

void consoleOut(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fflush(stdout);
}
