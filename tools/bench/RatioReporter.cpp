// SPDX-License-Identifier: GPL-3.0-or-later
#include "RatioReporter.h"

#include <cstdio>

namespace ptl::bench {
namespace {

// The adjusted times come in the run's own unit, so 2500 with kMicrosecond gives 2.5.
double toMilliseconds(const benchmark::BenchmarkReporter::Run& run, double value)
{
    switch (run.time_unit) {
    case benchmark::kNanosecond:
        return value / 1e6;
    case benchmark::kMicrosecond:
        return value / 1e3;
    case benchmark::kMillisecond:
        return value;
    case benchmark::kSecond:
        return value * 1e3;
    }
    return value;
}

} // namespace

void RatioReporter::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // A failed run stores nothing, so a comparison that finds no other time for it prints n/a.
        if (run.error_occurred)
            continue;
        if (run.run_type == Run::RT_Aggregate) {
            if (run.aggregate_name == "median") {
                // The function name leaves out suffixes such as the repetition count, so
                // "SkinSearch" is enough to find it.
                medians_[run.run_name.function_name] =
                    toMilliseconds(run, run.GetAdjustedRealTime());
                processorMedians_[run.run_name.function_name] =
                    toMilliseconds(run, run.GetAdjustedCPUTime());
            }
        } else {
            // A later run of the same name overwrites the earlier one.
            singles_[run.run_name.function_name] = toMilliseconds(run, run.GetAdjustedRealTime());
            processorSingles_[run.run_name.function_name] =
                toMilliseconds(run, run.GetAdjustedCPUTime());
        }
    }
}

bool RatioReporter::printComparisons(const std::vector<Comparison>& comparisons) const
{
    // Prefers the median and leaves ms untouched when neither map has the name.
    auto find = [this](const std::string& name, bool processorTime, double& ms) {
        const auto& medians = processorTime ? processorMedians_ : medians_;
        const auto& singles = processorTime ? processorSingles_ : singles_;
        if (auto it = medians.find(name); it != medians.end())
            return ms = it->second, true;
        if (auto it = singles.find(name); it != singles.end())
            return ms = it->second, true;
        return false;
    };
    // A line of its own first: the console reporter's colour reset would
    // otherwise stand in front of the first comparison.
    std::printf("\n");
    bool complete = true;
    for (const Comparison& c : comparisons) {
        double ours = 0, bare = 0;
        // A zero bare time also ends here, which keeps the division below defined.
        if (!find(c.ours, c.processorTime, ours) || !find(c.bare, c.processorTime, bare) ||
            bare <= 0) {
            std::printf("ratio %s = n/a (%s or %s did not run)\n", c.label.c_str(), c.ours.c_str(),
                        c.bare.c_str());
            complete = false;
            continue;
        }
        const char* unit = c.processorTime ? " of processor time" : "";
        std::printf("ratio %s = %.2f (ours %.1f ms%s, bare %.1f ms%s)\n", c.label.c_str(),
                    ours / bare, ours, unit, bare, unit);
    }
    std::fflush(stdout);
    return complete;
}

} // namespace ptl::bench
