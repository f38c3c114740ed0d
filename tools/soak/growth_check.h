#pragma once

#include <vector>

namespace soak {

// Memory that keeps growing: the mean of the last half of the samples (taken a second apart after the warm-up)
// against the mean of the first half. Comparing means rather than the first and last sample lets single spikes (a
// page's images decoded, a burst of queued frames) pass, while a steady leak moves every sample of the last half up.
// A long run is also judged by the slope of the last half (least squares): a small leak hides under the halves'
// tolerance for many minutes, but in a program that has settled the last half is flat.
struct GrowthVerdict
{
    bool enoughSamples = false;
    double firstHalfKb = 0;
    double lastHalfKb = 0;
    double growthKb = 0;
    double toleranceKb = 0;
    double lastHalfSlopeKbPerSecond = 0;
    bool slopeJudged = false; // the last half spans long enough and the tolerance sets a limit
    double slopeLimitKbPerSecond = 0;
    bool grows() const { return !enoughSamples || growthKb > toleranceKb || slopeGrows(); }
    bool slopeGrows() const { return slopeJudged && lastHalfSlopeKbPerSecond > slopeLimitKbPerSecond; }
};

struct GrowthTolerance
{
    double floorKb = 0;
    double share = 0;            // of the first half's mean, when that is more than the floor
    double creepKbPerSecond = 0; // allowed on top, for the time between the halves' middles
    double slopeKbPerSecond = 0; // the most the last half may rise by; 0 leaves the slope unjudged
};

// The slope of a shorter last half is mostly the noise of its samples (tens of kB of frames and events in flight
// move the live heap from one second to the next): at 50 kB of noise, 300 samples a second apart still give a slope
// within 0.03 kB/s, 40 samples (a two-minute run) only within 0.7 kB/s. Shorter runs rest on the halves' means.
constexpr double kSlopeMinimumSpanSeconds = 300;

// Resident memory. Once warm, it still moves in steps that are no leak: the heap keeps freed blocks in its free lists
// and arenas instead of returning them, Qt's pixmap and glyph caches fill as pages are shown. Those settle within a
// few MB as long as the pixmap cache is asked for the same keys again: its limit (10 MB) bounds the pixmaps, not the
// keys, and with Qt 6.4 what a key holds stays even after QPixmapCache::clear(). A paint that caches under a new key
// every time grows without bound (about 1 kB a paint), below this tolerance for many minutes: the slope catches it. Against the floor, a two-minute run (half-means some 40 s apart) sees a leak of about
// 100 kB/s, a ten-minute run (some 270 s apart) one of about 15 kB/s.
constexpr GrowthTolerance kResidentTolerance{4096, 0.02, 0};
// Under ASan the resident memory creeps by itself, 25 to 60 kB/s in our runs, while the live heap stays flat and the
// release build's resident memory too: the sanitizer's allocator maps its size-class regions in whole chunks, keeps
// allocation stacks in a depot it never frees and zeroes shadow for mappings that come and go. The allowance covers
// that creep; the live-heap check below stays as sharp as without ASan.
constexpr GrowthTolerance kResidentToleranceAsan{4096, 0.02, 64};
// The live heap (the allocator's count of bytes in use): none of the allocator's own keeping, so the floor only
// covers the frames and events in flight and Qt's caches settling, tens of kB. A two-minute run sees a leak of about
// 13 kB/s, a ten-minute one of about 2 kB/s. Over the last half of a run of eleven minutes or more its slope may be
// at most 0.1 kB/s (8.6 MB a day): once warm the pages, caches and queues hold a steady amount, so a settled program
// shows a slope near 0 (the noise above), while a box that caches one arrow at every paint of a page shown every few
// seconds gives 0.17 kB/s (15 MB a day) or more.
constexpr GrowthTolerance kHeapTolerance{512, 0.01, 0, 0.1};
constexpr int kMinimumSamples = 10;

GrowthVerdict judgeGrowth(const std::vector<long>& samplesKb, double sampleSeconds, const GrowthTolerance& tolerance);

} // namespace soak
