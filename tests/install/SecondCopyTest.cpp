// SPDX-License-Identifier: GPL-3.0-or-later
// A second copy of the program that starts while the first finishes an
// installation (its journal says "complete", its kept sets are not yet
// swapped) must wait for it like any time before: it must neither finish
// the kept sets itself nor install in between. The fault seam stops the
// first copy right after "complete" and runs the second one there.
#include "GameFolderFixture.h"
#include "install/InstallRecovery.h"
#include "install/SkinRestore.h"
#include "platform/os/FaultInjection.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

// What the second copy meets in the pause (the pause calls a plain function).
GameFolderFixture* first = nullptr;
std::optional<RecoveryOutcome> secondStart;
std::optional<InstallOutcome> secondInstall;

void secondCopyStarts()
{
    secondStart = recoverInterruptedInstallation(first->game);
    GameFolderFixture& f = *first;
    Module1 state = f.state;
    state.selectedSkin = 38;
    secondInstall = installSelectedSkin(state, f.profile, state.planeCode);
}

TEST(SecondCopy, StartedWhileTheFirstFinishesItWaitsAndThePreviousSetSurvives)
{
    GameFolderFixture f;
    f.storeFile("37_P109E01.tpc", "skin 37 tpc 01");
    f.storeFile("38_P109E01.tpc", "skin 38 tpc 01");
    f.gameFile("P109E01.tpc", "own tpc 01");
    f.gameFile("P109E03.tpc", "own tpc 03");
    f.state.programDir = platform::native::textFromPath(f.game / "Paintloupe");
    ASSERT_FALSE(f.install(38).stopMessage);

    first = &f;
    secondStart.reset();
    secondInstall.reset();
    InstallOutcome outcome;
    {
        platform::ScopedFaults faults;
        platform::armPause("complete", &secondCopyStarts);
        outcome = f.install(37);
    }
    first = nullptr;

    ASSERT_TRUE(secondStart);
    EXPECT_EQ(secondStart->result, RecoveryOutcome::Result::Running);
    ASSERT_TRUE(secondInstall && secondInstall->stopMessage);
    EXPECT_EQ(*secondInstall->stopMessage,
              "Skin 38 was not installed.\nAnother Paintloupe is installing a skin into this "
              "game folder.");
    EXPECT_EQ(outcome.reportText(), "");
    EXPECT_FALSE(outcome.stopMessage);
    EXPECT_EQ(fileBytes(f.game / "P109E01.tpc"), "skin 37 tpc 01");
    EXPECT_FALSE(fs::exists(f.game / ".paintloupe-undo"));
    const KeptSetsOfPlane sets = keptSetsOf(f.state, "109E");
    ASSERT_TRUE(sets.undo && sets.undo->manifest);
    EXPECT_EQ(sets.undo->manifest->change.skin, 37);
    ASSERT_EQ(sets.undo->manifest->kept.size(), 1u);
    EXPECT_EQ(sets.undo->manifest->kept.front().name, "P109E01.tpc");
    ASSERT_TRUE(sets.original);
    EXPECT_EQ(recoverInterruptedInstallation(f.game).result, RecoveryOutcome::Result::NothingToDo);
}

} // namespace
} // namespace ptl::test
