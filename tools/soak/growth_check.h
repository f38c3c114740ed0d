#pragma once

#include <vector>

namespace soak {

// Resident memory that keeps growing: the mean of the last half of the samples (taken after the warm-up) against the
// mean of the first half. Comparing means rather than the first and last sample lets single spikes (a page's images
// decoded, a burst of queued frames) pass, while a steady leak moves every sample of the last half up.
struct GrowthVerdict
{
    bool enoughSamples = false;
    double firstHalfKb = 0;
    double lastHalfKb = 0;
    double growthKb = 0;
    double toleranceKb = 0;
    bool grows() const { return !enoughSamples || growthKb > toleranceKb; }
};

// The tolerance is the larger of a floor and a share of the first half's mean. Once warm, the program's memory still
// moves in steps that are no leak: the heap keeps freed blocks in its free lists and arenas instead of returning them,
// Qt's pixmap cache (10 MB at most) and glyph caches fill as pages are shown, and under ASan the allocator maps its
// size-class regions in whole chunks and keeps a (small, see scripts/soak) quarantine of freed blocks. Those settle
// within a few MB. Against the floor, a two-minute run (half-means some 40 s apart) sees a leak of about 100 kB/s,
// a few kB a pushed frame or some 200 kB a page change; a ten-minute run (some 270 s apart) one of about 15 kB/s.
constexpr double kToleranceFloorKb = 4096;
constexpr double kToleranceShare = 0.02;
constexpr int kMinimumSamples = 10;

GrowthVerdict judgeGrowth(const std::vector<long>& residentKb);

} // namespace soak
