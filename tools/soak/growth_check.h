#pragma once

#include <vector>

namespace soak {

// Memory that keeps growing: the mean of the last half of the samples (taken a second apart after the warm-up)
// against the mean of the first half. Comparing means rather than the first and last sample lets single spikes (a
// page's images decoded, a burst of queued frames) pass, while a steady leak moves every sample of the last half up.
struct GrowthVerdict
{
    bool enoughSamples = false;
    double firstHalfKb = 0;
    double lastHalfKb = 0;
    double growthKb = 0;
    double toleranceKb = 0;
    bool grows() const { return !enoughSamples || growthKb > toleranceKb; }
};

struct GrowthTolerance
{
    double floorKb = 0;
    double share = 0;            // of the first half's mean, when that is more than the floor
    double creepKbPerSecond = 0; // allowed on top, for the time between the halves' middles
};

// Resident memory. Once warm, it still moves in steps that are no leak: the heap keeps freed blocks in its free lists
// and arenas instead of returning them, Qt's pixmap cache (10 MB at most) and glyph caches fill as pages are shown.
// Those settle within a few MB. Against the floor, a two-minute run (half-means some 40 s apart) sees a leak of about
// 100 kB/s, a ten-minute run (some 270 s apart) one of about 15 kB/s.
constexpr GrowthTolerance kResidentTolerance{4096, 0.02, 0};
// Under ASan the resident memory creeps by itself, 25 to 60 kB/s in our runs, while the live heap stays flat and the
// release build's resident memory too: the sanitizer's allocator maps its size-class regions in whole chunks, keeps
// allocation stacks in a depot it never frees and zeroes shadow for mappings that come and go. The allowance covers
// that creep; the live-heap check below stays as sharp as without ASan.
constexpr GrowthTolerance kResidentToleranceAsan{4096, 0.02, 64};
// The live heap (the allocator's count of bytes in use): none of the allocator's own keeping, so the floor only
// covers the frames and events in flight and Qt's caches settling, tens of kB. A two-minute run sees a leak of about
// 13 kB/s, a ten-minute one of about 2 kB/s.
constexpr GrowthTolerance kHeapTolerance{512, 0.01, 0};
constexpr int kMinimumSamples = 10;

GrowthVerdict judgeGrowth(const std::vector<long>& samplesKb, double sampleSeconds, const GrowthTolerance& tolerance);

} // namespace soak
