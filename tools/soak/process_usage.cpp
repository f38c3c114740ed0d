/*
 * Reads this process's live heap and CPU time. When the build uses AddressSanitizer, whether
 * detected through GCC's macro or Clang's __has_feature, the heap comes from the sanitizer's own
 * count; otherwise it comes from glibc's mallinfo2.
 */
#include "process_usage.h"

#include <malloc.h>
#include <stddef.h>
#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_ASAN 1
#endif
#endif
#ifdef SOAK_ASAN
// The sanitizer runtime's count (GCC ships no header declaring it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <cstdlib>
#include <fstream>
#include <string>

namespace soak {

long liveHeapKilobytes()
{
#ifdef SOAK_ASAN
    return long(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 info = ::mallinfo2();
    // uordblks counts bytes in use in arena chunks and hblkhd counts bytes in mmapped blocks; both
    // are in bytes.
    return long((info.uordblks + info.hblkhd) / 1024);
#endif
}

bool underAddressSanitizer()
{
#ifdef SOAK_ASAN
    return true;
#else
    return false;
#endif
}

double cpuSeconds()
{
    rusage usage{};
    // A failing getrusage returns -1 rather than a time.
    if (::getrusage(RUSAGE_SELF, &usage) != 0)
        return -1;
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

} // namespace soak
