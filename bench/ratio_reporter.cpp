#include "bench/ratio_reporter.h"

#include <cstdio>

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        auto& values = m_values[run.benchmark_name()];
        values["real_time"] = run.GetAdjustedRealTime();
        for (const auto& [name, counter] : run.counters)
            values[name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
}

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::printf("\nRatios (benchmark / baseline, same run):\n");
    for (const Pair& pair : m_pairs) {
        const auto a = m_values.find(pair.name);
        const auto b = m_values.find(pair.baseline);
        if (a == m_values.end() || b == m_values.end() || !a->second.count(pair.counter) ||
            !b->second.count(pair.counter) || b->second.at(pair.counter) == 0.0) {
            std::printf("  %-40s  (not measured)\n", pair.name.c_str());
            continue;
        }
        std::printf("  %-40s %s %.3f x %s\n", pair.name.c_str(), pair.counter.c_str(),
                    a->second.at(pair.counter) / b->second.at(pair.counter), pair.baseline.c_str());
    }
}

int runWithRatios(int argc, char** argv, std::vector<RatioReporter::Pair> pairs)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
