/*
 * Small standalone utilities: a nanosecond monotonic clock with a StopWatch over it, dash skipping
 * for wide strings, a bounded string copy, and a 24-bit bitmap header with a test-pattern fill.
 * They share nothing but the little-endian writers from the frame codec.
 */
#include "link/misc_helpers.h"

#include "link/frame_codec.h"

#include <chrono>
#include <cstring>

void readPerformanceCounter(std::int64_t* out)
{
    *out = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
               .count();
}

void StopWatch::start()
{
    readPerformanceCounter(&m_start);
}

double StopWatch::elapsed()
{
    std::int64_t now = 0;
    readPerformanceCounter(&now);
    // Before any start() m_start is 0, so the result is the time since the clock's epoch.
    return static_cast<double>(now - m_start) / 1e9;
}

bool isDashChar(const wchar_t* text)
{
    return text && *text == L'-';
}

const wchar_t* skipDashes(const wchar_t* text)
{
    // A null pointer ends the loop at once and comes back as null.
    while (isDashChar(text))
        ++text;
    return text;
}

void copyString(char* out, std::size_t capacity, const char* text)
{
    if (out == nullptr || capacity == 0)
        return;
    // strnlen stops at capacity - 1, so the terminator always fits: capacity 1 gives an empty
    // string, and null text also gives an empty string.
    const std::size_t n = text ? strnlen(text, capacity - 1) : 0;
    std::memcpy(out, text, n);
    out[n] = '\0';
}

void initBitmapInfo24(int width, int height, std::uint8_t out[44])
{
    std::memset(out, 0, 44);
    writeLe32(out, 40);
    writeLe32(out + 4, static_cast<std::uint32_t>(width));
    // A negative height marks rows as stored top-down; bytes 16 to 43 stay zero.
    writeLe32(out + 8, static_cast<std::uint32_t>(-height));
    writeLe16(out + 12, 1);
    writeLe16(out + 14, 24);
}

void fillTestPattern(std::uint8_t* pixels, int width, int rows)
{
    // The counters are static, so each call fills the bands one value higher than the last,
    // wrapping after 255.
    static std::uint8_t counters[3] = {0x1E, 0x3C, 0x46};
    const int band = rows / 3;
    for (int b = 0; b < 3; ++b) {
        const int first = b * band;
        // The last band takes the remainder: 10 rows give bands of 3, 3 and 4 rows.
        const int last = b == 2 ? rows : first + band;
        std::memset(pixels + static_cast<std::size_t>(first) * width * 3, counters[b],
                    static_cast<std::size_t>(last - first) * width * 3);
        ++counters[b];
    }
}
