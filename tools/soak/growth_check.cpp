/*
 * Turns memory samples into a GrowthVerdict. It compares the means of the first and last halves
 * against a tolerance built from a floor, a share of the first mean and an allowed creep, and
 * takes the least-squares slope of the last half. The slope is judged only when the last half is
 * long enough and the tolerance sets a limit. Fewer than kMinimumSamples gives the default
 * verdict, which grows() counts as growth.
 */
#include "growth_check.h"

#include <algorithm>
#include <numeric>

namespace soak {

namespace {

// Least-squares slope of samples taken sampleSeconds apart, in kB per second.
double slopePerSecond(std::vector<long>::const_iterator begin, std::vector<long>::const_iterator end,
                      double sampleSeconds)
{
    // x is the sample index 0..n-1, so its mean is (n-1)/2. Returning early below two samples
    // avoids dividing by zero variance. Example: 100, 102, 104 kB taken 2 s apart give covariance
    // 4 and variance 2, a slope of 2 kB per sample, which is 1 kB/s.
    const double n = double(std::distance(begin, end));
    if (n < 2)
        return 0;
    const double meanX = (n - 1) / 2;
    const double meanY = std::accumulate(begin, end, 0.0) / n;
    double covariance = 0;
    double variance = 0;
    double x = 0;
    for (auto it = begin; it != end; ++it, ++x) {
        covariance += (x - meanX) * (double(*it) - meanY);
        variance += (x - meanX) * (x - meanX);
    }
    return covariance / variance / sampleSeconds;
}

} // namespace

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
    // The halves' middles are size − half samples apart: for 11 samples they sit at 2 and 8, which
    // is 6 apart.
    const double apartSeconds = double(samplesKb.size() - half) * sampleSeconds;
    // Example: a first-half mean of 200000 kB at share 0.02 gives 4000, so the 4096 floor applies.
    verdict.toleranceKb = std::max(tolerance.floorKb, verdict.firstHalfKb * tolerance.share) +
                          tolerance.creepKbPerSecond * apartSeconds;
    verdict.lastHalfSlopeKbPerSecond = slopePerSecond(samplesKb.end() - long(half), samplesKb.end(), sampleSeconds);
    verdict.slopeLimitKbPerSecond = tolerance.slopeKbPerSecond;
    // With 1 s samples the slope needs half − 1 ≥ 300, that is 602 samples or more.
    verdict.slopeJudged = tolerance.slopeKbPerSecond > 0 &&
                          double(half - 1) * sampleSeconds >= kSlopeMinimumSpanSeconds;
    return verdict;
}

} // namespace soak
