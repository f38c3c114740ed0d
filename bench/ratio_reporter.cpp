/*
 * ReportRuns stores each run's adjusted real time and counters under its full benchmark name, or
 * its error message if it failed, and then lets the console reporter print as usual. Finalize ends
 * the console output and prints one row per Pair, in the order given. A row shows the benchmark's
 * counter divided by the baseline's. It shows "over" when the benchmark's error starts with that
 * word, and "-" when either figure is missing or the baseline's is zero.
 */
#include "bench/ratio_reporter.h"

#include <cstdio>
#include <string>

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        if (run.error_occurred) {
            // A failed run records only its message; a later run with the same name replaces it.
            m_errors[run.benchmark_name()] = run.error_message;
            continue;
        }
        auto& values = m_values[run.benchmark_name()];
        values["real_time"] = run.GetAdjustedRealTime();
        for (const auto& [name, counter] : run.counters)
            values[name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
}

namespace {

// "BM_VeltroIdle/iterations:1/manual_time" reads as "BM_VeltroIdle".
std::string shortName(const std::string& name)
{
    // When the marker is absent, find gives npos and substr keeps the whole name.
    return name.substr(0, name.find("/iterations:"));
}

} // namespace

void RatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    // One row a ratio, in columns scripts/bench gathers into the table of every benchmark.
    std::printf("\nRatios (benchmark / baseline, same run):\n");
    for (const Pair& pair : m_pairs) {
        const auto a = m_values.find(pair.name);
        const auto b = m_values.find(pair.baseline);
        const std::string name = shortName(pair.name);
        const std::string baseline = shortName(pair.baseline);
        const auto error = m_errors.find(pair.name);
        // rfind starting at 0 is a prefix test; "over" takes precedence over any figures also
        // stored under the name.
        if (error != m_errors.end() && error->second.rfind("over", 0) == 0) {
            std::printf("  %-28s %-16s %10s   %s\n", name.c_str(), pair.counter.c_str(), "over", baseline.c_str());
            continue;
        }
        if (a == m_values.end() || b == m_values.end() || !a->second.count(pair.counter) ||
            !b->second.count(pair.counter) || b->second.at(pair.counter) == 0.0) {
            std::printf("  %-28s %-16s %10s   %s\n", name.c_str(), pair.counter.c_str(), "-", baseline.c_str());
            continue;
        }
        // For example, 2,500,000 bytes_per_second against a baseline of 1,000,000 prints 2.500x.
        std::printf("  %-28s %-16s %9.3fx   %s\n", name.c_str(), pair.counter.c_str(),
                    a->second.at(pair.counter) / b->second.at(pair.counter), baseline.c_str());
    }
}

int runWithRatios(int argc, char** argv, std::vector<RatioReporter::Pair> pairs)
{
    benchmark::Initialize(&argc, argv);
    // Unknown flags stop the program with 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(std::move(pairs));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
