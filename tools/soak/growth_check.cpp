#include "growth_check.h"

#include <algorithm>
#include <numeric>

namespace soak {

GrowthVerdict judgeGrowth(const std::vector<long>& residentKb)
{
    GrowthVerdict verdict;
    if (int(residentKb.size()) < kMinimumSamples)
        return verdict;
    verdict.enoughSamples = true;
    // An odd sample in the middle belongs to neither half.
    const std::size_t half = residentKb.size() / 2;
    const auto mean = [](auto begin, auto end) {
        return std::accumulate(begin, end, 0.0) / double(std::distance(begin, end));
    };
    verdict.firstHalfKb = mean(residentKb.begin(), residentKb.begin() + long(half));
    verdict.lastHalfKb = mean(residentKb.end() - long(half), residentKb.end());
    verdict.growthKb = verdict.lastHalfKb - verdict.firstHalfKb;
    verdict.toleranceKb = std::max(kToleranceFloorKb, verdict.firstHalfKb * kToleranceShare);
    return verdict;
}

} // namespace soak
