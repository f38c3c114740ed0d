#pragma once

// This process's own figures, read from /proc and getrusage: the whole process, so the simulated controller's and
// the web service's threads that run inside the soak count too.
#include "core/resident_memory.h"

namespace soak {

// The bytes the program holds in live heap blocks, in kB: the allocator's own count (ASan's, else glibc's), which
// leaves out what the allocator keeps for reuse. -1 when unknown.
long liveHeapKilobytes();
// Built with AddressSanitizer (its allocator behind malloc).
bool underAddressSanitizer();
// User plus system CPU time of every thread, in seconds.
double cpuSeconds();

} // namespace soak
