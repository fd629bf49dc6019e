// SPDX-License-Identifier: GPL-3.0-or-later
// The installation's promise, tried at every point: the process is ended
// abruptly after its k-th changing file-system operation, for every k from 0
// to the last, and the start-up recovery then runs. The whole game folder
// (names, letter case, bytes, read-only flags, nothing of the installation's
// own) must then be exactly as it was before the click or exactly as the
// complete installation leaves it; and at the moment of the kill every file
// the installation replaces is there, old or new.
#include "ChildProcess.h"
#include "FolderSnapshot.h"
#include "SweepScenarios.h"
#include "install/InstallRecovery.h"
#include "platform/os/FaultInjection.h"
#include "support/GameFolderBuilder.h"
#include "support/PlatformRules.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;
using namespace sweep;

std::string interruptedBox(const Scenario& scenario)
{
    const std::string rest = " was interrupted. The game folder has been put back as it was "
                             "before.";
    switch (scenario.mode) {
    case ChildJob::Mode::RestoreOriginal:
        return "Putting back the plane's original skin" + rest;
    case ChildJob::Mode::RestorePrevious:
        if (scenario.originalBefore) {
            return "Undoing the latest change to the plane's skin" + rest;
        }
        // An undo before walked back the latest installation already.
        return "Undoing the installation of skin " +
               std::to_string(scenario.installedBefore[scenario.installedBefore.size() -
                                                       (scenario.undoBefore ? 2 : 1)]) +
               rest;
    case ChildJob::Mode::Install:
    case ChildJob::Mode::Recover:
        break;
    }
    return "The installation of skin " + std::to_string(scenario.skin) + rest;
}

// The names of the game folder that exist before and after with other
// content: files the installation replaces, which must never be missing.
std::vector<std::string> replacedNames(const FolderSnapshot& before, const FolderSnapshot& after)
{
    std::vector<std::string> names;
    for (const auto& [name, content] : before) {
        const auto later = after.find(name);
        // The kept sets are swapped as folders and read only after the
        // recovery: the snapshots after it cover them.
        if (later != after.end() && later->second != content &&
            !name.starts_with("Paintloupe/Kept/")) {
            names.push_back(name);
        }
    }
    return names;
}

// What a failure report needs: the names at the kill and the journal.
std::string namesAndJournal(const FolderSnapshot& snapshot)
{
    std::string text;
    for (const auto& [name, content] : snapshot) {
        if (name.ends_with("journal.txt")) {
            text += content;
        } else if (!name.starts_with("Addons")) {
            text += name + " (" + content.substr(0, 12) + ")\n";
        }
    }
    return text;
}

struct Reference {
    FolderSnapshot before;
    FolderSnapshot after;
    std::size_t operations = 0;
};

Reference referenceRun(const Scenario& scenario, const TempFolder& root)
{
    const fs::path game = prepareGame(scenario, root, "reference/EAW");
    Reference reference;
    reference.before = snapshotOf(game);
    platform::countOperationsFromHere();
    runJob(installJob(scenario, game));
    reference.operations = platform::changingOperationsSoFar();
    reference.after = snapshotOf(game);
    return reference;
}

// Killed after its last operation, the child has nothing left to be cut
// short in: it runs to its end.
bool runsToItsEnd(const Scenario& scenario, const TempFolder& root, std::size_t killAfter)
{
    const fs::path game = prepareGame(scenario, root, "last/EAW");
    ChildJob job = installJob(scenario, game);
    job.killAfter = killAfter;
    return runInChild(job) == 0;
}

// Each scenario is a test of its own, so that CTest runs them side by side.
class KillPoints : public testing::TestWithParam<const Scenario*> {};

TEST_P(KillPoints, EveryKillPointEndsAsBeforeOrAsAfterOnceTheProgramStartsAgain)
{
    const Scenario& scenario = *GetParam();
    TempFolder root;
    const Reference reference = referenceRun(scenario, root);
    if (scenario.tpcFailsAtTheEnd) {
        ASSERT_EQ(reference.after, reference.before);
    } else {
        ASSERT_NE(reference.after, reference.before);
    }
    if (scenario.handChangeBefore && scenario.mode == ChildJob::Mode::RestoreOriginal) {
        EXPECT_EQ(reference.after.at("Paintloupe/Kept/109E/step-2/P109E01.tpc"),
                  "the player's own repaint")
            << "the restore keeps what it replaces";
    }
    if (scenario.tinyKeptSpace) {
        EXPECT_TRUE(reference.before.contains("Paintloupe/Kept/109E/step-2/manifest.txt"));
        EXPECT_FALSE(reference.after.contains("Paintloupe/Kept/109E/step-2/manifest.txt"))
            << "the space rule dropped no step";
        EXPECT_TRUE(reference.after.contains("Paintloupe/Kept/109E/step-1/manifest.txt"));
    }
    if (scenario.earlierReleaseSets) {
        EXPECT_FALSE(reference.after.contains("Paintloupe/Kept/109E/previous/"));
        EXPECT_EQ(reference.after.at("Paintloupe/Kept/109E/step-0/P109E02.tpc"), "skin 35's tpc 02")
            << "the earlier release's set made step 0";
    }
    if (scenario.contentFolderGone) {
        EXPECT_FALSE(reference.before.contains("Paintloupe/Kept/content/"));
        EXPECT_TRUE(reference.after.contains("Paintloupe/Kept/content/"))
            << "the change wrote no content file";
    }
    if (scenario.skin == 40) {
        EXPECT_EQ(reference.after.at("Paintloupe/Kept/190A/step-2/P190A01.tpc"),
                  "other plane's tpc")
            << "the Fw 190A-8's own file, kept in its history";
    }
    if (scenario.keepsNothing) {
        for (const auto& [name, content] : reference.before) {
            if (name.starts_with("Paintloupe/Kept/")) {
                EXPECT_EQ(reference.after.at(name), content) << name;
            }
        }
    }
    const auto mustStay = replacedNames(reference.before, reference.after);
    const std::size_t total = reference.operations;
    ASSERT_GT(total, 20u);
    ASSERT_TRUE(runsToItsEnd(scenario, root, total));

    std::size_t endedBefore = 0;
    std::size_t endedAfter = 0;
    for (std::size_t k = 0; k < total; ++k) {
        SCOPED_TRACE("killed after operation " + std::to_string(k));
        const fs::path game = prepareGame(scenario, root, "run-" + std::to_string(k) + "/EAW");
        ChildJob job = installJob(scenario, game);
        job.killAfter = k;
        ASSERT_EQ(runInChild(job), platform::killExitCode);

        // Without hard links the old file is moved aside before the new
        // one comes, so there is a moment without it: the stated fallback.
        const FolderSnapshot atTheKill = snapshotOf(game);
        for (const std::string& name :
             scenario.withoutHardLinks ? std::vector<std::string>() : mustStay) {
            const auto found = atTheKill.find(name);
            ASSERT_NE(found, atTheKill.end()) << name << " was missing";
            EXPECT_TRUE(found->second == reference.before.at(name) ||
                        found->second == reference.after.at(name))
                << name << " was neither old nor new";
        }

        const RecoveryOutcome recovery = recoverInterruptedInstallation(game);
        const FolderSnapshot now = snapshotOf(game);
        if (now == reference.before) {
            ++endedBefore;
            if (recovery.result == RecoveryOutcome::Result::RolledBack) {
                EXPECT_EQ(recovery.message, interruptedBox(scenario));
            } else {
                EXPECT_EQ(recovery.message, "");
            }
        } else {
            ASSERT_EQ(now, reference.after) << "neither as before nor as after; at the kill:\n"
                                            << namesAndJournal(atTheKill);
            // Killed while clearing up, or once nothing was left to clear.
            EXPECT_NE(recovery.result, RecoveryOutcome::Result::RolledBack);
            EXPECT_EQ(recovery.message, "");
            ++endedAfter;
        }
        removeRun(game.parent_path());
    }
    std::cout << "[ kill points ] " << scenario.name << ": " << total << " kill points, "
              << endedBefore << " ended as before, " << endedAfter << " as after" << std::endl;
    if (!scenario.tpcFailsAtTheEnd) {
        EXPECT_GT(endedAfter, 0u);
    }
}

// A recovery may be cut short as well: run it again and it finishes the work.
// Tried on an installation and on a restore that both change kept sets.
// Every fifth kill point keeps the run short; each of them has its recovery
// killed at every one of its own points. Those kill points are dealt out
// over a few parts, each a test of its own, so that CTest runs them side by
// side.
constexpr std::size_t recoveryParts = 6;

struct RecoveryPart {
    const Scenario* scenario;
    std::size_t part; // from 1 to recoveryParts
};

class RecoveryKillPoints : public testing::TestWithParam<RecoveryPart> {};

TEST_P(RecoveryKillPoints, ARecoveryCutShortAtAnyPointFinishesAtTheNextStart)
{
    const Scenario& scenario = *GetParam().scenario;
    const std::size_t part = GetParam().part;
    TempFolder root;
    const Reference reference = referenceRun(scenario, root);
    const std::size_t total = reference.operations;
    std::size_t recoveryKills = 0;
    std::size_t jobKills = 0;
    for (std::size_t k = 1 + 5 * (part - 1); k < total; k += 5 * recoveryParts) {
        ++jobKills;
        for (std::size_t j = 0;; ++j) {
            SCOPED_TRACE("job killed after " + std::to_string(k) + ", recovery after " +
                         std::to_string(j));
            const fs::path game = prepareGame(scenario, root, "run-" + std::to_string(k) + "/EAW");
            ChildJob job = installJob(scenario, game);
            job.killAfter = k;
            ASSERT_EQ(runInChild(job), platform::killExitCode);
            ChildJob recover = job;
            recover.mode = ChildJob::Mode::Recover;
            recover.killAfter = j;
            const int code = runInChild(recover);
            ASSERT_TRUE(code == 0 || code == platform::killExitCode) << code;

            (void)recoverInterruptedInstallation(game);
            const FolderSnapshot now = snapshotOf(game);
            EXPECT_TRUE(now == reference.before || now == reference.after);
            removeRun(game.parent_path());
            if (code == 0) {
                break;
            }
            ++recoveryKills;
        }
    }
    std::cout << "[ kill points ] " << scenario.name << ", part " << part << " of " << recoveryParts
              << ": " << jobKills << " job kills, recoveries cut short: " << recoveryKills
              << std::endl;
}

std::vector<RecoveryPart> recoveryPartsToTry()
{
    std::vector<RecoveryPart> all;
    for (const Scenario* scenario : {&scenarios[0], &scenarios[5], &scenarios[9]}) {
        for (std::size_t part = 1; part <= recoveryParts; ++part) {
            all.push_back({scenario, part});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Scenario, KillPoints, testing::ValuesIn(allScenarios()),
                         [](const testing::TestParamInfo<const Scenario*>& info) {
                             return scenarioTestName(*info.param);
                         });
INSTANTIATE_TEST_SUITE_P(Scenario, RecoveryKillPoints, testing::ValuesIn(recoveryPartsToTry()),
                         [](const testing::TestParamInfo<RecoveryPart>& info) {
                             return scenarioTestName(*info.param.scenario) + "Part" +
                                    std::to_string(info.param.part);
                         });

} // namespace
} // namespace ptl::test
