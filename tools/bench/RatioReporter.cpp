#include "RatioReporter.h"

#include <cstdio>

namespace ptl::bench {
namespace {

double toMilliseconds(const benchmark::BenchmarkReporter::Run& run)
{
    const double value = run.GetAdjustedRealTime();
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
        if (run.error_occurred)
            continue;
        if (run.run_type == Run::RT_Aggregate) {
            if (run.aggregate_name == "median")
                medians_[run.run_name.function_name] = toMilliseconds(run);
        } else {
            singles_[run.run_name.function_name] = toMilliseconds(run);
        }
    }
}

bool RatioReporter::printComparisons(const std::vector<Comparison>& comparisons) const
{
    auto find = [this](const std::string& name, double& ms) {
        if (auto it = medians_.find(name); it != medians_.end())
            return ms = it->second, true;
        if (auto it = singles_.find(name); it != singles_.end())
            return ms = it->second, true;
        return false;
    };
    // A line of its own first: the console reporter's colour reset would
    // otherwise stand in front of the first comparison.
    std::printf("\n");
    bool complete = true;
    for (const Comparison& c : comparisons) {
        double ours = 0, bare = 0;
        if (!find(c.ours, ours) || !find(c.bare, bare) || bare <= 0) {
            std::printf("ratio %s = n/a (%s or %s did not run)\n", c.label.c_str(), c.ours.c_str(),
                        c.bare.c_str());
            complete = false;
            continue;
        }
        std::printf("ratio %s = %.2f (ours %.1f ms, bare %.1f ms)\n", c.label.c_str(), ours / bare,
                    ours, bare);
    }
    std::fflush(stdout);
    return complete;
}

} // namespace ptl::bench
