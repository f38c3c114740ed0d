#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// A console reporter that, after the usual table, prints each benchmark's figure as a ratio of its baseline. A
// benchmark that skipped itself with an error beginning "over" (it reached a cap on its cost) has "over" for a ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    // (benchmark, baseline, counter): ratio = counter of benchmark / counter of baseline.
    struct Pair
    {
        std::string name;
        std::string baseline;
        std::string counter; // "bytes_per_second", "items_per_second" or "real_time"
    };

    explicit RatioReporter(std::vector<Pair> pairs)
        : m_pairs(std::move(pairs))
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::vector<Pair> m_pairs;
    std::map<std::string, std::map<std::string, double>> m_values;
    std::map<std::string, std::string> m_errors;
};

// Runs every registered benchmark with the reporter; use from main.
int runWithRatios(int argc, char** argv, std::vector<RatioReporter::Pair> pairs);
