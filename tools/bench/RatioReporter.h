// SPDX-License-Identifier: GPL-3.0-or-later
// Console output as usual, plus one comparison line per pair of benchmarks:
// "ratio search-warm-vs-bare-loop = 0.58 (ours 42.1 ms, bare 72.6 ms)", the same
// form for every comparison so that a script can read the figures.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace ptl::bench {

struct Comparison {
    std::string label; // "search-warm-vs-bare-loop"
    std::string ours;  // benchmark names
    std::string bare;
    // Compares processor time (of the whole process, where the benchmark
    // measures it so) instead of wall time.
    bool processorTime = false;
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // Prints the comparison lines; false when a benchmark of one is missing.
    bool printComparisons(const std::vector<Comparison>& comparisons) const;

private:
    // Milliseconds per iteration: the median over repetitions when there are
    // several, else the single run's time; wall and processor time.
    std::map<std::string, double> medians_;
    std::map<std::string, double> singles_;
    std::map<std::string, double> processorMedians_;
    std::map<std::string, double> processorSingles_;
};

} // namespace ptl::bench
