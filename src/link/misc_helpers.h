#pragma once

#include <cstdint>
#include <string>

// Small helpers kept with the console utilities; the program itself does not call them.

class StopWatch
{
public:
    void start();
    double elapsed(); // seconds since start()

private:
    std::int64_t m_start = 0;
};

void readPerformanceCounter(std::int64_t* out); // nanoseconds of a monotonic clock

bool isDashChar(const wchar_t* text);
const wchar_t* skipDashes(const wchar_t* text);

// Copies a zero-terminated string, truncated to capacity bytes (terminator included).
void copyString(char* out, std::size_t capacity, const char* text);

// A 40-byte bitmap header plus one empty colour entry: width, minus height (top-down rows), 1 plane, 24 bits.
void initBitmapInfo24(int width, int height, std::uint8_t out[44]);
// Three bands of 3-byte pixels from three running byte counters.
void fillTestPattern(std::uint8_t* pixels, int width, int rows);
