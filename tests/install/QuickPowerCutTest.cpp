// SPDX-License-Identifier: GPL-3.0-or-later
// The order of the flushes, in a few seconds: the power-cut replay
// (PowerCutSweep.h) of one small job of each kind, an installation that
// replaces the plane's previous set and another plane's Load file, a
// put-back of the previous set, and a start-up recovery cut short in turn.
// A flush left out or moved after the step it must precede lets one change
// last without the one it relies on, which these small jobs show as well as
// the full scenarios of the slow power-cut tests do.
#include "ChildProcess.h"
#include "PowerCutSweep.h"
#include "SweepScenarios.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <string>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;
using namespace powercut;

// Skins over a plane with a file of its own that the installation deletes,
// one that skin 37 replaces, and another plane's Load file; skin 39 has only
// new names, so that no flush of a copy that replaces a file covers the
// deletions before the end. The game folder is root/reference/EAW, after the
// installations given.
fs::path makeSmallGame(const TempFolder& root, std::initializer_list<std::int16_t> installed)
{
    const GameFolderBuilder game(root, "reference/EAW");
    game.gameFile("eaw.ini", "[eaw]\n");
    game.gameFile("Paintloupe/PtL31.exe", "program");
    for (const int skin : {37, 38, 39}) {
        game.descriptor(skin, Descriptor::quotedLine("109E", "Skin " + std::to_string(skin)));
    }
    game.skinFile(37, "P109E01.tpc", "skin 37 tpc 01");
    game.skinFile(37, "P109E02.tpc", "skin 37 tpc 02");
    game.skinFile(37, "Load109E.dat", "skin 37 load");
    game.skinFile(38, "P109E01.tpc", "skin 38 tpc 01");
    game.skinFile(39, "P109E05.tpc", "skin 39 tpc 05, a new name");
    game.gameFile("P109E01.tpc", "the plane's own tpc 01");
    game.gameFile("P109E03.tpc", "the plane's own tpc 03");
    game.gameFile("Load190A.dat", "the other plane's load");
    ChildJob job;
    job.game = game.game();
    job.keepsSets = true;
    for (const std::int16_t skin : installed) {
        job.skin = skin;
        runJob(job);
    }
    return game.game();
}

void expectBothEnds(const char* what, const ReplayCounts& counts)
{
    std::cout << "[ power cuts ] " << what << ": " << counts.changes << " changes, "
              << counts.job.states << " states; " << counts.recoveries << " recoveries cut, "
              << counts.recovery.states << " states\n";
    EXPECT_GT(counts.endedBefore, 0u);
    EXPECT_GT(counts.endedAfter, 0u);
}

bool never(std::size_t, std::size_t)
{
    return false;
}

TEST(QuickPowerCuts, AnInstallationThatReplacesThePreviousSet)
{
    TempFolder root;
    ChildJob job;
    job.game = makeSmallGame(root, {38});
    job.keepsSets = true;
    expectBothEnds("installation",
                   replayPowerCuts(
                       root, root.path() / "reference", [&] { runJob(job); }, true, never));
}

TEST(QuickPowerCuts, PuttingBackThePreviousSet)
{
    TempFolder root;
    ChildJob job;
    job.game = makeSmallGame(root, {38, 37});
    job.keepsSets = true;
    job.mode = ChildJob::Mode::RestorePrevious;
    expectBothEnds("put-back",
                   replayPowerCuts(
                       root, root.path() / "reference", [&] { runJob(job); }, true, never));
}

// Skin 39 over the plane's own files, with the first kept sets, and the
// recovery of the states that cuts of it leave (nothing lost), at every fifth
// cut and the last, cut short in turn: undoing the steps early on, finishing
// the kept sets after "complete".
TEST(QuickPowerCuts, ARecoveryCutShortFinishesAtTheNextStart)
{
    TempFolder root;
    ChildJob job;
    job.game = makeSmallGame(root, {});
    job.keepsSets = true;
    job.skin = 39;
    const ReplayCounts counts = replayPowerCuts(
        root, root.path() / "reference", [&] { runJob(job); }, true,
        [](std::size_t cut, std::size_t changes) { return cut % 5 == 2 || cut == changes; });
    expectBothEnds("recovery", counts);
    EXPECT_GT(counts.recoveries, 3u);
}

} // namespace
} // namespace ptl::test
