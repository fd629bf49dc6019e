// SPDX-License-Identifier: GPL-3.0-or-later
// The installation's promise at a power cut: every state that the disk may
// keep of a job's changes (PowerCutReplay.h says which), once the start-up
// recovery has run, leaves the whole game folder (program folder and kept
// sets included) exactly as it was before the job or exactly as the job left
// it. The same for the recovery's own changes, cut short in turn.
#include "ChildProcess.h"
#include "PowerCutSweep.h"
#include "SweepScenarios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;
using namespace sweep;
using namespace powercut;

class PowerCuts : public ::testing::TestWithParam<const Scenario*> {};

TEST_P(PowerCuts, EveryStateEndsAsBeforeOrAsAfterOnceRecovered)
{
    const Scenario& scenario = *GetParam();
    TempFolder root;
    const fs::path game = prepareGame(scenario, root, "reference/EAW");
    // At about ten cuts of the job (every seventh at least, and the last),
    // the recovery's own changes are recorded and cut short in turn.
    const ReplayCounts counts = replayPowerCuts(
        root, root.path() / "reference", [&] { runJob(installJob(scenario, game)); },
        !scenario.tpcFailsAtTheEnd,
        [](std::size_t cut, std::size_t changes) {
            const std::size_t stride = std::max<std::size_t>(7, changes / 10);
            return cut % stride == 3 || cut == changes;
        });
    std::cout << "[ power cuts ] " << scenario.name << ": " << counts.changes << " changes, "
              << counts.job.cuts << " cuts, " << counts.job.states << " states, "
              << counts.job.distinct << " distinct; " << counts.recoveries
              << " recoveries cut: " << counts.recovery.cuts << " cuts, " << counts.recovery.states
              << " states, " << counts.recovery.distinct << " distinct; " << counts.endedBefore
              << " ended as before, " << counts.endedAfter << " as after\n";
    if (!scenario.tpcFailsAtTheEnd) {
        EXPECT_GT(counts.endedAfter, 0u);
    }
    EXPECT_GT(counts.endedBefore, 0u);
}

// Named like the kill points' scenarios, so that each is a CTest test of its own.
INSTANTIATE_TEST_SUITE_P(Scenario, PowerCuts, ::testing::ValuesIn(allScenarios()),
                         [](const ::testing::TestParamInfo<const Scenario*>& info) {
                             return scenarioTestName(*info.param);
                         });

} // namespace
} // namespace ptl::test
