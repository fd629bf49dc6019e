// SPDX-License-Identifier: GPL-3.0-or-later
// The power-cut replay of one job (PowerCutReplay.h): its changes recorded,
// every state a cut may leave of them built and recovered, and the game
// folder checked to be exactly as before the job or as the job left it; the
// recovery's own changes cut short in turn at some of the cuts. The full
// scenarios (PowerCutTest.cpp) and the quick ones (QuickPowerCutTest.cpp)
// both run it.
#pragma once

#include "PowerCutReplay.h"
#include "support/TempFolder.h"

#include <cstddef>
#include <filesystem>
#include <functional>

namespace ptl::test::powercut {

struct ReplayCounts {
    std::size_t changes = 0;
    SweepCounts job;
    std::size_t recoveries = 0; // recoveries whose changes were cut
    SweepCounts recovery;
    std::size_t endedBefore = 0;
    std::size_t endedAfter = 0;
};

// `reference` holds the game folder EAW as the job finds it; `job` changes
// it. jobChanges: whether the job leaves the game folder changed.
// recoveryAt(cut, changes): whether the recovery of the state that the cut
// leaves (nothing lost) is cut short in turn. Failures are reported through
// the test framework; the counts say how much was tried.
ReplayCounts
replayPowerCuts(const TempFolder& root, const std::filesystem::path& reference,
                const std::function<void()>& job, bool jobChanges,
                const std::function<bool(std::size_t cut, std::size_t changes)>& recoveryAt);

} // namespace ptl::test::powercut
