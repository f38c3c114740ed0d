#pragma once

// The peak of the bytes held on the heap (malloc and everything built on it), counted while counting is on. This
// program's malloc family forwards to the C library's and counts what it hands out: exact where the resident figure
// is off by the pages the kernel has not yet counted.
namespace heappeak {

// Counts from now on; the peak starts again at what is held now.
void start();
// The most bytes held above what was held at start(), up to now.
long long peakSinceStart();

} // namespace heappeak
