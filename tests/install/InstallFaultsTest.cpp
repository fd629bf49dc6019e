// SPDX-License-Identifier: GPL-3.0-or-later
// Installations that fail: whatever stops the .tpc group, the game folder
// holds afterwards exactly the files, names and bytes it held before. Faults
// that root would not feel come from the platform layer's fault seam.
#include "GameFolderFixture.h"
#include "edition/Editions.h"
#include "install/InstallRecovery.h"
#include "platform/os/FaultInjection.h"
#include "support/HeldFile.h"
#include "support/PlatformRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#ifdef _WIN32
#include <windows.h>
#endif

namespace ptl::test {
namespace {

namespace fs = std::filesystem;
using platform::FaultPoint;
using platform::ScopedFaults;

// Skin 37 with two .tpc files, a .3dz, a Load and a vcg file, and a game
// folder that holds files every deletion pattern matches.
void fillSkinAndGame(GameFolderFixture& f)
{
    // A store file lands in the game under its name without "37_". So P109E01.tpc is replaced,
    // P109E02.tpc is new to the game, and P109E03.tpc, which the skin does not bring, is only
    // deleted.
    f.storeFile("37_P109E01.tpc", "new tpc 01");
    f.storeFile("37_P109E02.tpc", "new tpc 02");
    f.storeFile("37_P109E.3dz", "new 3dz");
    f.storeFile("37_Load109E.dat", "new load");
    f.storeFile("37_vcg_109E.dat", "new vcg");
    f.gameFile("P109E01.tpc", "old tpc 01");
    f.gameFile("P109E03.tpc", "old tpc 03");
    f.gameFile("P109E.3dz", "old 3dz");
    // Differs in letter case from the skin's vcg file: a finished installation leaves the store's
    // spelling, vcg_109E.dat.
    f.gameFile("VCG_109E.dat", "old vcg");
    f.gameFile("Load109E.dat", "old load");
    f.gameFile("Load190A.dat", "other plane's load");
    f.gameFile("Other.tpc", "a file only a copy would overwrite");
}

// One way to stop an installation. The arrangement runs on a filled fixture and before the
// snapshot, so it may change files as well as arm faults.
struct StopCase {
    const char* name;
    std::function<void(GameFolderFixture&, ScopedFaults&)> arrange;
    const char* messageNames; // the file the message must name
    // An empty text is found in every message, so a row with "" here checks only messageNames.
    const char* reason;       // the platform's reason the message must give
};

// Texts that begin with "\n" also demand that the sentence starts a line of its own in the
// message.
const StopCase stopCases[] = {
    {"no .tpc in the store",
     [](GameFolderFixture& f, ScopedFaults&) {
         // Both must go, as one remaining file would still give the .tpc group something to copy.
         // With no single file to blame, the message names the pattern.
         fs::remove(f.store / "37_P109E01.tpc");
         fs::remove(f.store / "37_P109E02.tpc");
     },
     "37_*.tpc", ""},
    {"store .tpc unreadable",
     [](GameFolderFixture&, ScopedFaults& faults) {
         // Only the second file is refused. The first copy can have replaced P109E01.tpc by then,
         // so the folder is as before only if that is undone.
         faults.arm(FaultPoint::OpenForRead, "37_P109E02.tpc",
                    makeFailure(failure::permissionDenied));
     },
     "37_P109E02.tpc", "Permission denied"},
    {"store .tpc fails while being read",
     [](GameFolderFixture&, ScopedFaults& faults) {
         // Here the file opens and the failure comes while its bytes are read, a later moment than
         // in the row above.
         faults.arm(FaultPoint::Read, "37_P109E02.tpc", makeFailure(failure::pathFileAccess));
     },
     "37_P109E02.tpc", "Path/File access error"},
    {"game .tpc read-only",
     [](GameFolderFixture& f, ScopedFaults&) {
         // The skin brings this very name, so the copy meets a read-only target. The snapshot
         // records the flag, so the file must keep it as well as its bytes.
         f.gameFile("P109E02.tpc", "old read-only tpc 02");
         makeReadOnly(f.game / "P109E02.tpc");
     },
     "P109E02.tpc in the game folder is read-only.", ""},
    {"target is a folder",
     [](GameFolderFixture& f, ScopedFaults&) { f.gameFile("P109E02.tpc/inside.txt", "kept"); },
     "P109E02.tpc in the game folder is not a file.", ""},
    {"the game folder cannot be written",
     [](GameFolderFixture&, ScopedFaults& faults) {
         // The pattern "*" refuses a new folder of whatever name, and the player must be told
         // about the game folder itself, with advice on what to do.
         faults.arm(FaultPoint::MakeFolder, "*", makeFailure(failure::permissionDenied));
     },
     "cannot be written: Permission denied",
     "\nStart Paintloupe as administrator, or keep the game in a folder of its own such as "
     "C:\\Games\\EAW.\n"},
    {"the game folder fills up while the steps are recorded",
     [](GameFolderFixture&, ScopedFaults& faults) {
         faults.arm(FaultPoint::Write, "journal.txt", makeFailure(failure::diskFull));
     },
     "cannot be written", "Disk full"},
    // Copies write a hidden temporary file ".ptl-*.tmp" first: a full disk
    // stops the first .tpc copy after the deletions have been done.
    {"disk fills up during the .tpc copies",
     [](GameFolderFixture&, ScopedFaults& faults) {
         // The fault fits the temporary name, but the message must name the file the player knows,
         // P109E01.tpc.
         faults.arm(FaultPoint::Write, ".ptl-*.tmp", makeFailure(failure::diskFull));
     },
     "P109E01.tpc", "Disk full"},
    {"game .tpc in use: it can be neither moved nor replaced",
     [](GameFolderFixture&, ScopedFaults& faults) {
         // Both ways past the old file are closed: with one fault alone, the installation could
         // still move it aside or replace it.
         faults.arm(FaultPoint::Rename, "P109E01.tpc", makeInUseFailure());
         faults.arm(FaultPoint::Replace, "P109E01.tpc", makeInUseFailure());
     },
     "\nP109E01.tpc in the game folder is in use by another program. Close the game and try "
     "again.\n",
     ""},
    {"a game file a .tpc copy would overwrite is in use",
     [](GameFolderFixture& f, ScopedFaults& faults) {
         // The common skin has no file for Other.tpc. This one makes it a copy's target, although
         // the deletions leave it alone.
         f.storeFile("37_Other.tpc", "new other");
         faults.arm(FaultPoint::Rename, "Other.tpc", makeInUseFailure());
         faults.arm(FaultPoint::Replace, "Other.tpc", makeInUseFailure());
     },
     "\nOther.tpc in the game folder is in use by another program. Close the game and try again.",
     ""},
    {"game .tpc refused by the folder's permissions: a refusal, not a file in use",
     [](GameFolderFixture&, ScopedFaults& faults) {
         // The same two operations fail as for the file in use, but for another reason, and the
         // advice must follow the reason: start as administrator, not close the game.
         faults.arm(FaultPoint::Rename, "P109E01.tpc", makeFailure(failure::permissionDenied));
         faults.arm(FaultPoint::Replace, "P109E01.tpc", makeFailure(failure::permissionDenied));
     },
     "P109E01.tpc in the game folder could not be replaced: Permission denied\n",
     "Start Paintloupe as administrator"},
    {"store .tpc held by another program",
     [](GameFolderFixture&, ScopedFaults& faults) {
         // A store file may be held by something other than the game, so the advice speaks of the
         // program that uses it.
         faults.arm(FaultPoint::OpenForRead, "37_P109E02.tpc", makeInUseFailure());
     },
     "37_P109E02.tpc is in use by another program. Close the program that uses it and try again.",
     ""},
};

TEST(InstallFaults, TpcFailureLeavesTheGameFolderAsBeforeInBothEditions)
{
    for (const EditionProfile* profile : {&currentEdition, &earlierEdition}) {
        for (const StopCase& row : stopCases) {
            SCOPED_TRACE(std::string(profile->windowCaption) + ": " + row.name);
            GameFolderFixture f(*profile);
            fillSkinAndGame(f);
            // Made only after the fixture is filled, so that no armed fault can hit the test's own
            // writing.
            ScopedFaults faults;
            row.arrange(f, faults);
            // Taken after the arrangement, since a row may have added or removed files: "before"
            // means just before the click.
            const FolderSnapshot before = f.snapshot();

            const InstallOutcome outcome = f.install(37);

            // A stopped installation still counts as attempted.
            EXPECT_TRUE(outcome.attempted);
            ASSERT_TRUE(outcome.stopMessage);
            EXPECT_NE(outcome.stopMessage->find(row.messageNames), std::string::npos)
                << *outcome.stopMessage;
            EXPECT_NE(outcome.stopMessage->find(row.reason), std::string::npos)
                << *outcome.stopMessage;
            EXPECT_EQ(f.snapshot(), before);
            // Words of the inner workings must not reach the player when all was put back. "undo"
            // also catches the path of the keeping folder, .paintloupe-undo.
            for (const char* internal : {"set aside", "keeping folder", "undo"}) {
                EXPECT_EQ(outcome.stopMessage->find(internal), std::string::npos)
                    << *outcome.stopMessage;
            }
        }
    }
}

// The same for real, where the platform lets a user be refused.
TEST(InstallFaults, AGameFolderWithoutWritePermissionSaysSoAndStaysAsItWas)
{
    if (onWindows() || runningAsRoot()) {
        GTEST_SKIP() << "write permission only refuses a user that is not root, on POSIX";
    }
    GameFolderFixture f;
    fillSkinAndGame(f);
    const FolderSnapshot before = f.snapshot();
    // Only the folder loses its write permission, not the files in it. A snapshot lists what is
    // inside and not the folder itself, so this change does not show in the comparison.
    fs::permissions(f.game,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);

    const InstallOutcome outcome = f.install(37);

    // Given back before the first check that can end the test, or the temporary folder could not
    // be emptied afterwards.
    fs::permissions(f.game, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_TRUE(outcome.stopMessage);
    EXPECT_EQ(*outcome.stopMessage, "Skin 37 was not installed.\nThe game folder " +
                                        f.state.gameDir +
                                        " cannot be written: Permission denied\n"
                                        "Start Paintloupe as administrator, or keep the game in "
                                        "a folder of its own such as C:\\Games\\EAW.\n"
                                        "The game folder is as it was before.");
    EXPECT_EQ(f.snapshot(), before);
}

// Where the file system has no hard links (FAT), old files are moved aside
// instead: the outcome is the same.
TEST(InstallFaults, WithoutHardLinksTheInstallationEndsTheSame)
{
    GameFolderFixture withLinks;
    GameFolderFixture without;
    fillSkinAndGame(withLinks);
    fillSkinAndGame(without);
    EXPECT_FALSE(withLinks.install(37).stopMessage);
    // Armed between the two installations, so that the first runs with links and only the second
    // is refused them. Snapshots hold relative paths, which lets two separate folders compare
    // equal.
    ScopedFaults faults;
    faults.arm(FaultPoint::Link, "*", makeFailure(failure::permissionDenied));
    EXPECT_FALSE(without.install(37).stopMessage);
    EXPECT_EQ(without.snapshot(), withLinks.snapshot());
}

#ifdef _WIN32
// Only Windows knows a file held open without sharing: neither a move nor a
// replace gets past it, so the copy onto it fails and the folder is restored.
TEST(InstallFaults, GameTpcHeldOpenWithoutSharingLeavesTheFolderAsBefore)
{
    GameFolderFixture f;
    fillSkinAndGame(f);
    // Has to come before the file is opened below: without sharing, the snapshot could not read
    // its bytes.
    const FolderSnapshot before = f.snapshot();
    HANDLE held = CreateFileW((f.game / "P109E01.tpc").wstring().c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);

    const InstallOutcome outcome = f.install(37);
    // Closed before the checks, so that the next snapshot can read the file and the second
    // installation can replace it.
    CloseHandle(held);

    ASSERT_TRUE(outcome.stopMessage);
    EXPECT_NE(outcome.stopMessage->find("\nP109E01.tpc in the game folder is in use by another "
                                        "program. Close the game and try again.\nThe game folder "
                                        "is as it was before."),
              std::string::npos)
        << *outcome.stopMessage;
    EXPECT_EQ(f.snapshot(), before);
    // Once the game lets go, the same click goes through.
    EXPECT_FALSE(f.install(37).stopMessage);
}
#endif

// A store file that another program holds, for real: Windows refuses to
// share it, Linux refuses a non-blocking open under another's lease.
TEST(InstallFaults, AStoreFileHeldByAnotherProgramIsSaidToBeInUse)
{
    GameFolderFixture f;
    fillSkinAndGame(f);
    const FolderSnapshot before = f.snapshot();
    HeldFile held(f.store / "37_P109E02.tpc");
    if (!held.held()) {
        GTEST_SKIP() << "a file cannot be held for real here (" << held.whyNot()
                     << "); the fault seam's case covers the message";
    }

    const InstallOutcome outcome = f.install(37);
    // Let go before the checks: the snapshot reads the store as well, this file included, and the
    // last installation needs it.
    held.release();

    ASSERT_TRUE(outcome.stopMessage);
    EXPECT_NE(outcome.stopMessage->find("\n37_P109E02.tpc is in use by another program. Close the "
                                        "program that uses it and try again.\nThe game folder is "
                                        "as it was before."),
              std::string::npos)
        << *outcome.stopMessage;
    EXPECT_EQ(f.snapshot(), before);
    EXPECT_FALSE(f.install(37).stopMessage) << "once it is let go, the same click installs";
}

// Store files that cannot be read: those copies are passed over, and the old
// files they were to replace go as the deletions would have taken them. (A
// game file that cannot be replaced stops the change: FailedDeletionsTest.)
TEST(InstallFaults, FailedCopiesAfterTheTpcGroupArePassedOverAndReportedOnce)
{
    GameFolderFixture f;
    fillSkinAndGame(f);
    f.storeFile("37_P109E_B.3dz", "new 3dz b");
    ScopedFaults faults;
    faults.arm(FaultPoint::OpenForRead, "37_P109E.3dz", makeFailure(failure::deviceIo));
    faults.arm(FaultPoint::OpenForRead, "37_Load109E.dat", makeFailure(failure::permissionDenied));
    FolderSnapshot expected = f.snapshot();

    const InstallOutcome outcome = f.install(37);

    for (const char* gone :
         {"P109E03.tpc", "P109E.3dz", "VCG_109E.dat", "Load109E.dat", "Load190A.dat"}) {
        expected.erase(gone);
    }
    expected["P109E01.tpc"] = "new tpc 01";
    expected["P109E02.tpc"] = "new tpc 02";
    expected["P109E_B.3dz"] = "new 3dz b";
    expected["vcg_109E.dat"] = "new vcg";
    EXPECT_FALSE(outcome.stopMessage) << *outcome.stopMessage;
    EXPECT_EQ(f.snapshot(), expected);
    ASSERT_EQ(outcome.skippedCopies.size(), 2u);
    const std::string report = outcome.reportText();
    EXPECT_NE(report.find("37_P109E.3dz"), std::string::npos) << report;
    EXPECT_NE(report.find("37_Load109E.dat"), std::string::npos) << report;
    EXPECT_NE(report.find("Permission denied"), std::string::npos) << report;
}

TEST(InstallFaults, FilesThatCannotBePutBackStayKeptAndTheMessageSaysWhere)
{
    GameFolderFixture f;
    fillSkinAndGame(f);
    ScopedFaults faults;
    // The second copy fails, and the old P109E01.tpc, which the first copy
    // replaced, cannot be moved back (in use).
    faults.arm(FaultPoint::OpenForRead, "37_P109E02.tpc", makeFailure(failure::permissionDenied));
    // The pattern asks for a "-" before the name, which fits the kept file and not P109E01.tpc
    // itself, so it is the way back that is refused.
    faults.arm(FaultPoint::Rename, "*-P109E01.tpc", makeFailure(failure::permissionDenied));

    const InstallOutcome outcome = f.install(37);

    ASSERT_TRUE(outcome.stopMessage);
    const fs::path keeping = f.game / ".paintloupe-undo";
    ASSERT_TRUE(fs::is_directory(keeping)) << *outcome.stopMessage;
#ifdef _WIN32
    // Out of the player's sight in Explorer too, not only by its dot.
    EXPECT_NE(GetFileAttributesW(keeping.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
#endif
    EXPECT_NE(outcome.stopMessage->find(platform::native::textFromPath(keeping)), std::string::npos)
        << *outcome.stopMessage;
    std::string keptName;
    for (const auto& entry : fs::directory_iterator(keeping)) {
        // The kept file carries a prefix before the old name. The test looks for the ending and
        // takes the full name from the folder.
        if (entry.path().filename().string().ends_with("-P109E01.tpc")) {
            keptName = entry.path().filename().string();
        }
    }
    // With an empty name, the path below would be the keeping folder itself.
    ASSERT_FALSE(keptName.empty());
    EXPECT_EQ(fileBytes(keeping / keptName), "old tpc 01");
    EXPECT_NE(outcome.stopMessage->find("P109E01.tpc: Permission denied"), std::string::npos)
        << *outcome.stopMessage;
    EXPECT_NE(outcome.stopMessage->find("\n" + keptName), std::string::npos)
        << *outcome.stopMessage;
    // Everything else came back.
    EXPECT_EQ(fileBytes(f.game / "P109E03.tpc"), "old tpc 03");
    EXPECT_EQ(fileBytes(f.game / "Load190A.dat"), "other plane's load");
    // The game had no such file before, and its copy is the one that failed, so nothing may be
    // left under this name.
    EXPECT_FALSE(fs::exists(f.game / "P109E02.tpc"));

    // Once the file is free, the next start puts it back and clears up.
    platform::disarmAllFaults();
    const RecoveryOutcome later = recoverInterruptedInstallation(f.game);
    EXPECT_EQ(later.result, RecoveryOutcome::Result::RolledBack) << later.message;
    EXPECT_EQ(fileBytes(f.game / "P109E01.tpc"), "old tpc 01");
    EXPECT_FALSE(fs::exists(keeping));
}

} // namespace
} // namespace ptl::test
