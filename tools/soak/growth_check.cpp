#include "growth_check.h"

#include <algorithm>
#include <numeric>

namespace soak {

GrowthVerdict judgeGrowth(const std::vector<long>& samplesKb, double sampleSeconds, const GrowthTolerance& tolerance)
{
    GrowthVerdict verdict;
    if (int(samplesKb.size()) < kMinimumSamples)
        return verdict;
    verdict.enoughSamples = true;
    // An odd sample in the middle belongs to neither half.
    const std::size_t half = samplesKb.size() / 2;
    const auto mean = [](auto begin, auto end) {
        return std::accumulate(begin, end, 0.0) / double(std::distance(begin, end));
    };
    verdict.firstHalfKb = mean(samplesKb.begin(), samplesKb.begin() + long(half));
    verdict.lastHalfKb = mean(samplesKb.end() - long(half), samplesKb.end());
    verdict.growthKb = verdict.lastHalfKb - verdict.firstHalfKb;
    const double apartSeconds = double(samplesKb.size() - half) * sampleSeconds;
    verdict.toleranceKb = std::max(tolerance.floorKb, verdict.firstHalfKb * tolerance.share) +
                          tolerance.creepKbPerSecond * apartSeconds;
    return verdict;
}

} // namespace soak
