// SPDX-License-Identifier: GPL-3.0-or-later
// Ways an installation once lost or stranded the player's files: letter-case
// twins destroyed by an undo, a .tpc target missing while a large copy ran,
// nothing recovered after a kill, and an unusual umask.
#include "ChildProcess.h"
#include "GameFolderFixture.h"
#include "edition/Editions.h"
#include "install/InstallJournal.h"
#include "install/InstallRecovery.h"
#include "platform/os/FaultInjection.h"
#include "support/PlatformRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;
using platform::FaultPoint;

fs::path keepingFolder(const GameFolderFixture& f)
{
    return f.game / ".paintloupe-undo";
}

// Skin 37 with a new P109E01.tpc and one more file, over a plane that has
// P109E01.tpc and P109E03.tpc of its own.
void makeGame(const GameFolderFixture& f, std::string_view newTpc01, std::string_view otherFile,
              std::string_view otherContent)
{
    f.builder.skinFile(37, "P109E01.tpc", newTpc01);
    f.builder.skinFile(37, otherFile, otherContent);
    f.gameFile("P109E01.tpc", "old tpc 01");
    f.gameFile("P109E03.tpc", "old tpc 03");
}

TEST(CrashSafety, LetterCaseTwinsComeBackUnderTheirOwnNamesWhenTheTpcGroupFails)
{
    if (fileNamesIgnoreCase()) {
        GTEST_SKIP() << "this file system cannot hold two names that differ only in letter case";
    }
    struct Case {
        const EditionProfile* profile;
        std::vector<std::pair<const char*, const char*>> store;
        std::vector<std::pair<const char*, const char*>> game;
    };
    const Case cases[] = {
        {&earlierEdition,
         {{"37_P109E01.tpc", "new 01"}, {"37_P109E02.tpc", "new 02"}},
         {{"P109E01.tpc", "old 01"}, {"p109e01.TPC", "old 01, twin"}, {"P109E02.tpc", "old 02"}}},
        {&currentEdition,
         {{"37_Cockpit.tpc", "new cockpit"}, {"37_P109E02.tpc", "new 02"}},
         {{"Cockpit.tpc", "old cockpit"},
          {"COCKPIT.TPC", "old cockpit, twin"},
          {"P109E02.tpc", "old 02"},
          {"P109E03.tpc", "old 03"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile->windowCaption));
        GameFolderFixture f(*c.profile);
        for (const auto& [name, content] : c.store) {
            f.storeFile(name, content);
        }
        for (const auto& [name, content] : c.game) {
            f.gameFile(name, content);
        }
        makeReadOnly(f.game / "P109E02.tpc");
        const FolderSnapshot before = f.snapshot();

        const InstallOutcome outcome = f.install(37);

        ASSERT_TRUE(outcome.stopMessage);
        EXPECT_EQ(*outcome.stopMessage, "Skin 37 was not installed.\n"
                                        "P109E02.tpc in the game folder is read-only.\n"
                                        "The game folder is as it was before.");
        EXPECT_EQ(f.snapshot(), before);
    }
}

TEST(CrashSafety, ASuccessfulInstallationLeavesOneFilePerNameInTheStoresLetterCase)
{
    if (fileNamesIgnoreCase()) {
        GTEST_SKIP() << "this file system cannot hold two names that differ only in letter case";
    }
    for (const EditionProfile* profile : {&currentEdition, &earlierEdition}) {
        SCOPED_TRACE(std::string(profile->windowCaption));
        GameFolderFixture f(*profile);
        f.storeFile("37_P109E01.tpc", "new 01");
        f.storeFile("37_Cockpit.tpc", "new cockpit");
        f.gameFile("p109e01.TPC", "old 01, other case");
        f.gameFile("P109E01.tpc", "old 01");
        f.gameFile("Cockpit.tpc", "old cockpit");
        f.gameFile("COCKPIT.TPC", "old cockpit, twin");
        FolderSnapshot expected = f.snapshot();

        const InstallOutcome outcome = f.install(37);

        EXPECT_FALSE(outcome.stopMessage) << *outcome.stopMessage;
        expected.erase("p109e01.TPC");
        expected.erase("COCKPIT.TPC");
        expected["P109E01.tpc"] = "new 01";
        expected["Cockpit.tpc"] = "new cockpit";
        EXPECT_EQ(f.snapshot(), expected);
    }
}

// A large copy is killed half-way: the plane keeps its old file all along,
// and the next start removes the half-written one and everything else.
TEST(CrashSafety, AKillDuringALargeCopyLeavesTheOldFileInPlaceAndTheStartCleansUp)
{
    const std::string large(4 << 20, 'n');
    GameFolderFixture reference;
    makeGame(reference, large, "P109E.3dz", "new 3dz");
    platform::countOperationsFromHere();
    reference.install(37);
    const std::size_t operations = platform::changingOperationsSoFar();

    GameFolderFixture f;
    makeGame(f, large, "P109E.3dz", "new 3dz");
    const FolderSnapshot before = f.snapshot();
    ChildJob job;
    job.game = f.game;
    job.killAfter = operations / 2; // most operations are the 64 KiB writes
    ASSERT_EQ(runInChild(job), platform::killExitCode);

    EXPECT_EQ(fileBytes(f.game / "P109E01.tpc"), "old tpc 01");
    std::uintmax_t written = 0;
    for (const auto& entry : fs::directory_iterator(keepingFolder(f))) {
        if (entry.path().extension() == ".tmp") {
            written = entry.file_size();
        }
    }
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, large.size());

    const RecoveryOutcome recovery = recoverInterruptedInstallation(f.game);
    EXPECT_EQ(recovery.result, RecoveryOutcome::Result::RolledBack);
    EXPECT_EQ(recovery.message, "The installation of skin 37 was interrupted. The game folder has "
                                "been put back as it was before.");
    EXPECT_EQ(f.snapshot(), before);
}

// The undo cannot finish: the box names the folder and every file still in
// it, the journal stays, and a later start finishes the work.
TEST(CrashSafety, ARecoveryThatCannotFinishSaysWhereTheFilesAreAndTriesAgainLater)
{
    GameFolderFixture f;
    makeGame(f, "new tpc 01", "P109E02.tpc", "new tpc 02");
    const FolderSnapshot before = f.snapshot();
    GameFolderFixture reference;
    makeGame(reference, "new tpc 01", "P109E02.tpc", "new tpc 02");
    platform::countOperationsFromHere();
    reference.install(37);
    ChildJob job;
    job.game = f.game;
    job.killAfter = platform::changingOperationsSoFar() - 9; // inside the last copy
    ASSERT_EQ(runInChild(job), platform::killExitCode);

    // Kept files that cannot be moved back: in use (injected), or a game
    // folder without write permission (real, for a user that is not root).
    const bool realPermission = !onWindows() && !runningAsRoot();
    {
        platform::ScopedFaults faults;
        if (realPermission) {
            fs::permissions(f.game, fs::perms::owner_write, fs::perm_options::remove);
        } else {
            faults.arm(FaultPoint::Rename, "*-P109E0*.tpc", makeFailure(failure::permissionDenied));
            faults.arm(FaultPoint::Delete, "P109E0*.tpc", makeFailure(failure::permissionDenied));
        }
        const RecoveryOutcome stuck = recoverInterruptedInstallation(f.game);
        if (realPermission) {
            fs::permissions(f.game, fs::perms::owner_write, fs::perm_options::add);
        }
        EXPECT_EQ(stuck.result, RecoveryOutcome::Result::Stuck);
        const std::string folderText = platform::native::textFromPath(keepingFolder(f));
        EXPECT_NE(stuck.message.find("The installation of skin 37 was interrupted, and the game "
                                     "folder could not be put back as it was before."),
                  std::string::npos)
            << stuck.message;
        EXPECT_NE(stuck.message.find("Permission denied"), std::string::npos) << stuck.message;
        EXPECT_NE(stuck.message.find(folderText + ":"), std::string::npos) << stuck.message;
        for (const auto& entry : fs::directory_iterator(keepingFolder(f))) {
            const std::string name = entry.path().filename().string();
            if (name != "journal.txt") {
                EXPECT_NE(stuck.message.find("\n" + name), std::string::npos) << name;
            }
        }
        EXPECT_TRUE(fs::exists(keepingFolder(f) / "journal.txt"));
    }

    const RecoveryOutcome later = recoverInterruptedInstallation(f.game);
    EXPECT_EQ(later.result, RecoveryOutcome::Result::RolledBack) << later.message;
    EXPECT_EQ(f.snapshot(), before);
}

// Another copy of the program in the middle of an installation holds its
// journal: a start in the meantime must leave that installation alone.
TEST(CrashSafety, AnInstallationThatIsStillRunningIsLeftAlone)
{
    GameFolderFixture f;
    f.storeFile("37_P109E01.tpc", "new tpc 01");
    f.gameFile("P109E01.tpc", "new tpc 01");
    f.gameFile(".paintloupe-undo/1-P109E01.tpc", "old tpc 01");
    std::unique_ptr<platform::native::JournalHandle> running;
    ASSERT_FALSE(platform::native::createJournal(keepingFolder(f) / "journal.txt", running));
    ASSERT_FALSE(running->append(
        journalText({37, "109E"}, {{JournalEntry::Kind::Keep, "P109E01.tpc", "1-P109E01.tpc"}})));
    const FolderSnapshot meanwhile = f.snapshot();

    EXPECT_EQ(recoverInterruptedInstallation(f.game).result, RecoveryOutcome::Result::Running);
    const InstallOutcome outcome = f.install(37);
    ASSERT_TRUE(outcome.stopMessage);
    EXPECT_NE(outcome.stopMessage->find("Another Paintloupe is installing"), std::string::npos);
    EXPECT_EQ(f.snapshot(), meanwhile);

    running.reset(); // that program was killed
    EXPECT_EQ(recoverInterruptedInstallation(f.game).result, RecoveryOutcome::Result::RolledBack);
    EXPECT_EQ(fileBytes(f.game / "P109E01.tpc"), "old tpc 01");
}

TEST(CrashSafety, AJournalOfACompletedInstallationIsClearedAwaySilently)
{
    GameFolderFixture f;
    f.gameFile("P109E01.tpc", "new tpc 01");
    f.gameFile(".paintloupe-undo/1-P109E01.tpc", "old tpc 01");
    f.gameFile(".paintloupe-undo/journal.txt",
               journalText({37, "109E"},
                           {{JournalEntry::Kind::Keep, "P109E01.tpc", "1-P109E01.tpc"}, {}}));
    FolderSnapshot expected = f.snapshot();
    expected.erase(".paintloupe-undo/");
    expected.erase(".paintloupe-undo/1-P109E01.tpc");
    expected.erase(".paintloupe-undo/journal.txt");

    const RecoveryOutcome recovery = recoverInterruptedInstallation(f.game);

    EXPECT_EQ(recovery.result, RecoveryOutcome::Result::ClearedAway);
    EXPECT_EQ(recovery.message, "");
    EXPECT_EQ(f.snapshot(), expected);
}

// The journal lies in the game folder, where anything may be written into
// it: a damaged one, or one whose names would lead out of the folder, is
// not acted on; its files stay and the box says where they are.
TEST(CrashSafety, ADamagedJournalTouchesNothing)
{
    const char* damaged[] = {
        "keep 1-x ../../outside.tpc",
        "keep 1-x P109E01.tpc extra",
        "create %2E%2E",
        "temp journal.txt",
        "delete P109E01.tpc",
        "program ..",
        "program a%2Fb",
        "set everything",
        "drop ../previous",
        "restore original extra",
    };
    for (const char* line : damaged) {
        SCOPED_TRACE(line);
        GameFolderFixture f;
        f.gameFile("P109E01.tpc", "game file");
        f.gameFile(".paintloupe-undo/1-x", "kept");
        f.gameFile(".paintloupe-undo/journal.txt",
                   checkedLines({"Paintloupe installation 2", "skin 37", "plane 109E", line}));
        const FolderSnapshot before = f.snapshot();

        const RecoveryOutcome recovery = recoverInterruptedInstallation(f.game);

        EXPECT_EQ(recovery.result, RecoveryOutcome::Result::Stuck);
        EXPECT_NE(recovery.message.find("\n1-x"), std::string::npos) << recovery.message;
        EXPECT_EQ(f.snapshot(), before);
    }
}

TEST(CrashSafety, NamesOfEveryKindSurviveTheJournal)
{
    const std::string names[] = {"P109E01.tpc",   "with blank.tpc",   "per%cent.tpc",
                                 "line\nend.tpc", "\xE4\xF6\xFC.tpc", "tab\t.tpc"};
    for (const std::string& name : names) {
        const JournalEntry keep{JournalEntry::Kind::Keep, name, "3-" + name};
        const std::string whole = journalText({-5, "109E"}, {keep, {}});
        const JournalContent content = parseJournal(whole.substr(0, whole.size() - 3));
        EXPECT_FALSE(content.damaged) << name;
        EXPECT_EQ(content.skin, -5);
        EXPECT_EQ(content.plane, "109E");
        ASSERT_EQ(content.entries.size(), 1u) << name;
        EXPECT_EQ(content.entries[0], keep);
        EXPECT_FALSE(content.complete); // its last line was cut short
    }
}

#ifndef _WIN32
// A umask that takes the owner's own bits away must neither end the
// program nor make the game's files read-only or the folder unusable.
TEST(CrashSafety, AnUnusualUmaskChangesNeitherTheOutcomeNorThePermissions)
{
    GameFolderFixture reference;
    makeGame(reference, "new tpc 01", "P109E.3dz", "new 3dz");
    ASSERT_FALSE(reference.install(37).stopMessage);
    const auto folderPerms = fs::status(reference.game).permissions();
    const auto filePerms =
        folderPerms & (fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                       fs::perms::group_write | fs::perms::others_read | fs::perms::others_write);

    for (const unsigned mask : {0177u, 0222u, 0777u}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        GameFolderFixture f;
        makeGame(f, "new tpc 01", "P109E.3dz", "new 3dz");
        ChildJob job;
        job.game = f.game;
        job.umask = mask;
        ASSERT_EQ(runInChild(job), 0);
        EXPECT_EQ(f.snapshot(), reference.snapshot());
        for (const char* name : {"P109E01.tpc", "P109E.3dz"}) {
            EXPECT_EQ(fs::status(f.game / name).permissions(), filePerms) << name;
        }
    }
}
#endif

} // namespace
} // namespace ptl::test
