// SPDX-License-Identifier: GPL-3.0-or-later
// A flush that fails (EIO from a disk that is going) means the disk may not
// hold what it was given: no installation or restore may then end as a
// success without a word. Each flush of a whole change is made to fail in
// turn: there must be a box, and once the program has started again the
// game folder must be as before or as after.
#include "GameFolderFixture.h"
#include "install/InstallRecovery.h"
#include "install/SkinRestore.h"
#include "platform/os/FaultInjection.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>

namespace ptl::test {
namespace {

// A plane with a previous set (skin 38 installed), and skin 37 to come.
void makeGame(GameFolderFixture& f)
{
    f.storeFile("37_P109E01.tpc", "skin 37 tpc 01");
    f.storeFile("37_P109E02.tpc", "skin 37 tpc 02");
    f.storeFile("37_P109E.3dz", "skin 37 3dz");
    f.storeFile("38_P109E01.tpc", "skin 38 tpc 01");
    f.gameFile("P109E01.tpc", "own tpc 01");
    f.gameFile("P109E03.tpc", "own tpc 03");
    f.gameFile("Load190A.dat", "other plane's load");
    f.state.programDir = platform::native::textFromPath(f.game / "Paintloupe");
    ASSERT_FALSE(f.install(38).stopMessage);
}

struct Change {
    const char* name;
    std::function<InstallOutcome(GameFolderFixture&)> run;
};

TEST(FailedFlush, EveryFailedFlushGivesABoxAndTheFolderEndsAsBeforeOrAfter)
{
    const Change changes[] = {
        {"installation", [](GameFolderFixture& f) { return f.install(37); }},
        {"putting back the original",
         [](GameFolderFixture& f) {
             return restoreKeptSet(f.state, f.profile, "109E", RestoreChoice::Original);
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        GameFolderFixture reference;
        makeGame(reference);
        const FolderSnapshot before = reference.snapshot();
        platform::countOperationsFromHere();
        const InstallOutcome clean = change.run(reference);
        ASSERT_EQ(clean.reportText(), "");
        ASSERT_FALSE(clean.stopMessage);
        const std::size_t flushes = platform::flushesSoFar();
        const FolderSnapshot after = reference.snapshot();
        ASSERT_GT(flushes, 5u);

        std::size_t endedBefore = 0;
        for (std::size_t n = 0; n < flushes; ++n) {
            SCOPED_TRACE("flush " + std::to_string(n) + " fails");
            GameFolderFixture f;
            makeGame(f);
            InstallOutcome outcome;
            {
                platform::ScopedFaults faults;
                platform::armFlushFailure(n, makeFailure(failure::deviceIo));
                outcome = change.run(f);
            }
            // A kept set that could not be flushed is one that cannot be
            // kept: the question box asks whether to install all the same.
            const std::string box = outcome.stopMessage.value_or(
                outcome.keepingRefused ? installAnywayQuestion(outcome, 37) : outcome.reportText());
            EXPECT_NE(box, "") << "a failed flush ended as a success";
            EXPECT_NE(box.find(describeFailure(failure::deviceIo)), std::string::npos) << box;

            (void)recoverInterruptedInstallation(f.game);
            const FolderSnapshot now = f.snapshot();
            EXPECT_TRUE(now == before || now == after) << box;
            endedBefore += now == before ? 1 : 0;
        }
        std::cout << "[ flushes ] " << change.name << ": " << flushes << " flushes failed in turn, "
                  << endedBefore << " ended as before\n";
    }
}

} // namespace
} // namespace ptl::test
