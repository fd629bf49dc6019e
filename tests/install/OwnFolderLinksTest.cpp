// SPDX-License-Identifier: GPL-3.0-or-later
// The keeping folder and the kept sets lie where another program may put a
// link in place of one of their folders. Such a link is never followed: the
// files it leads to stay as they are, nothing of the game folder changes,
// and the box names the link.
#include "ChildProcess.h"
#include "GameFolderFixture.h"
#include "install/InstallJournal.h"
#include "install/InstallRecovery.h"
#include "install/Sha256.h"
#include "install/SkinRestore.h"
#include "platform/os/FaultInjection.h"
#include "support/PlatformRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <windows.h>
#endif

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

// A folder outside the game folder with files in it, laid out so that
// whichever of our folders the link stands for finds what it would act on.
fs::path makeOutside(const TempFolder& root)
{
    const fs::path outside = root.path() / "outside";
    for (const char* name :
         {"x.txt", "P109E01.tpc", "manifest.txt", "previous/P109E01.tpc", "previous/manifest.txt",
          "109E/previous/P109E01.tpc", "109E/previous/manifest.txt", "journal.txt"}) {
        fs::create_directories((outside / name).parent_path());
        std::ofstream(outside / name, std::ios::binary) << "outside " << name;
    }
    return outside;
}

// A symbolic link to a folder. Whether it was made is asked of the system,
// never of the code under test, which would switch these tests off when its
// own link check breaks: the standard library's symlink_status, or on
// Windows, whose cross-built standard library knows no links, the file's
// reparse-point mark. False only where the platform made no link.
bool linkFolder(const fs::path& target, const fs::path& link)
{
#ifdef _WIN32
    (void)::CreateSymbolicLinkW(link.c_str(), target.c_str(),
                                SYMBOLIC_LINK_FLAG_DIRECTORY |
                                    SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    const DWORD attributes = ::GetFileAttributesW(link.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
#else
    std::error_code error;
    fs::create_directory_symlink(target, link, error);
    return fs::is_symlink(fs::symlink_status(link, error));
#endif
}

// Skips where the platform cannot make a link to a folder, and says so;
// every POSIX system can, so there the test fails instead.
#ifdef _WIN32
#define LINK_FOLDER_OR_SKIP(target, link)                                                          \
    if (!linkFolder(target, link))                                                                 \
    GTEST_SKIP() << "no link to a folder could be made here (wine 8 reports success and makes "    \
                    "none)"
#else
#define LINK_FOLDER_OR_SKIP(target, link)                                                          \
    if (!linkFolder(target, link))                                                                 \
    FAIL() << "no symbolic link to a folder could be made at " << (link)
#endif

void installFirst(GameFolderFixture& f)
{
    f.storeFile("37_P109E01.tpc", "skin 37 tpc 01");
    f.storeFile("38_P109E01.tpc", "skin 38 tpc 01");
    f.gameFile("P109E01.tpc", "the plane's own tpc 01");
    f.gameFile("P109E03.tpc", "the plane's own tpc 03");
    f.state.programDir = platform::native::textFromPath(f.game / "Paintloupe");
    ASSERT_FALSE(f.install(38).stopMessage);
}

TEST(OwnFolderLinks, ALinkInPlaceOfAKeptFolderIsReportedAndNothingBehindItChanges)
{
    const std::string places[] = {"Kept",
                                  "Kept/109E",
                                  "Kept/109E/previous",
                                  "Kept/109E/original",
                                  "Kept/109E/.old-previous",
                                  "Kept/109E/.new-original",
                                  "Kept/109E/.new-previous",
                                  "Kept/109E/original/manifest.txt",
                                  "Kept/109E/previous/P109E01.tpc",
                                  "Kept/109E/step-1",
                                  "Kept/109E/.new-step-2",
                                  "Kept/109E/step-1/P109E01.tpc",
                                  "Kept/content",
                                  "Kept/content/" + sha256Of("the plane's own tpc 01")};
    for (const std::string& place : places) {
        SCOPED_TRACE(place);
        GameFolderFixture f;
        installFirst(f);
        const fs::path outside = makeOutside(f.root);
        const fs::path at = f.game / "Paintloupe" / place;
        fs::remove_all(at);
        // A set the release before this one kept is there no more.
        fs::create_directories(at.parent_path());
        LINK_FOLDER_OR_SKIP(outside, at);
        const FolderSnapshot outsideBefore = snapshotOf(outside);
        const FolderSnapshot before = f.snapshot();

        const InstallOutcome outcome = f.install(37);
        const InstallOutcome restore =
            restoreKeptSet(f.state, f.profile, "109E", RestoreChoice::Original);
        const RecoveryOutcome start = recoverInterruptedInstallation(f.game);

        ASSERT_TRUE(outcome.stopMessage);
        EXPECT_EQ(*outcome.stopMessage, "Skin 37 was not installed.\n" +
                                            platform::native::textFromPath(at) +
                                            " is a link, which Paintloupe does not follow. "
                                            "Nothing has been changed.");
        // No set is offered through a link; the original is while the link
        // is in another set or a step, and putting it back is refused with a
        // box that names the link.
        const bool inThePreviousSet =
            std::string_view(place).find("previous") != std::string::npos ||
            std::string_view(place).find("step-") != std::string::npos ||
            std::string_view(place).find("content") != std::string::npos;
        EXPECT_EQ(restore.attempted, inThePreviousSet);
        if (restore.attempted) {
            ASSERT_TRUE(restore.stopMessage);
            EXPECT_NE(restore.stopMessage->find(platform::native::textFromPath(at) +
                                                " is a link, which Paintloupe does not follow."),
                      std::string::npos)
                << *restore.stopMessage;
        }
        EXPECT_EQ(start.result, RecoveryOutcome::Result::NothingToDo);
        EXPECT_EQ(snapshotOf(outside), outsideBefore);
        EXPECT_EQ(f.snapshot(), before);
    }
}

// Killed after "complete", before the kept sets were swapped; a link then
// takes the new step's place. The start finishes nothing through it.
TEST(OwnFolderLinks, TheStartLeavesALinkAmongTheKeptSetsOfACompletedInstallationAlone)
{
    {
        TempFolder probe;
        fs::create_directories(probe.path() / "target");
        LINK_FOLDER_OR_SKIP(probe.path() / "target", probe.path() / "link");
    }
    GameFolderFixture reference;
    installFirst(reference);
    platform::countOperationsFromHere();
    ASSERT_FALSE(reference.install(37).stopMessage);
    const std::size_t total = platform::changingOperationsSoFar();

    // Searched back from the end: the kill that leaves "complete" written
    // and the sets not yet swapped.
    bool found = false;
    for (std::size_t k = total; k-- > 0 && !found;) {
        GameFolderFixture fresh;
        installFirst(fresh);
        ChildJob job;
        job.game = fresh.game;
        job.keepsSets = true;
        job.killAfter = k;
        ASSERT_EQ(runInChild(job), platform::killExitCode);
        const fs::path journal = fresh.game / ".paintloupe-undo" / "journal.txt";
        const fs::path staged = fresh.game / "Paintloupe/Kept/109E/.new-step-2";
        if (fs::exists(journal) && parseJournal(fileBytes(journal)).complete &&
            fs::exists(staged)) {
            found = true;
            const fs::path outside = makeOutside(fresh.root);
            const fs::path at = fresh.game / "Paintloupe/Kept/109E/step-2";
            fs::remove_all(at);
            LINK_FOLDER_OR_SKIP(outside, at);
            const FolderSnapshot outsideBefore = snapshotOf(outside);
            const FolderSnapshot before = fresh.snapshot();

            const RecoveryOutcome start = recoverInterruptedInstallation(fresh.game);

            EXPECT_EQ(start.result, RecoveryOutcome::Result::Stuck);
            EXPECT_NE(start.message.find(platform::native::textFromPath(at) +
                                         " is a link, which Paintloupe does not follow."),
                      std::string::npos)
                << start.message;
            EXPECT_EQ(snapshotOf(outside), outsideBefore);
            EXPECT_EQ(fresh.snapshot(), before);
        }
    }
    EXPECT_TRUE(found);
}

TEST(OwnFolderLinks, AKeepingFolderThatIsALinkIsLeftAloneWithABox)
{
    GameFolderFixture f;
    installFirst(f);
    const fs::path outside = makeOutside(f.root);
    // What it leads to looks like a completed installation's folder.
    std::ofstream(outside / "journal.txt", std::ios::binary)
        << journalText({37, "109E"}, {{JournalEntry::Kind::Keep, "P109E01.tpc", "1-P109E01.tpc"},
                                      {JournalEntry::Kind::Create, "P109E02.tpc", {}},
                                      {}});
    std::ofstream(outside / "1-P109E01.tpc", std::ios::binary) << "outside kept";
    const fs::path at = f.game / ".paintloupe-undo";
    LINK_FOLDER_OR_SKIP(outside, at);
    const FolderSnapshot outsideBefore = snapshotOf(outside);
    const FolderSnapshot before = f.snapshot();

    const RecoveryOutcome start = recoverInterruptedInstallation(f.game);
    const InstallOutcome outcome = f.install(37);

    EXPECT_EQ(start.result, RecoveryOutcome::Result::Stuck);
    EXPECT_EQ(start.message, "The folder " + platform::native::textFromPath(at) +
                                 " of an interrupted installation is a link to another place. "
                                 "Paintloupe has left it and everything it leads to as it is.");
    ASSERT_TRUE(outcome.stopMessage);
    EXPECT_NE(outcome.stopMessage->find(start.message), std::string::npos);
    EXPECT_EQ(snapshotOf(outside), outsideBefore);
    EXPECT_EQ(f.snapshot(), before);
}

#ifndef _WIN32
// A journal that is a link to a file elsewhere is not read through.
TEST(OwnFolderLinks, AJournalThatIsALinkIsNotReadThrough)
{
    GameFolderFixture f;
    const fs::path outside = makeOutside(f.root);
    std::ofstream(outside / "journal.txt", std::ios::binary)
        << journalText({37, "109E"}, {{JournalEntry::Kind::Create, "P109E01.tpc", {}}});
    f.gameFile("P109E01.tpc", "own tpc 01");
    fs::create_directories(f.game / ".paintloupe-undo");
    fs::create_symlink(outside / "journal.txt", f.game / ".paintloupe-undo/journal.txt");
    const FolderSnapshot outsideBefore = snapshotOf(outside);
    const FolderSnapshot before = f.snapshot();

    const RecoveryOutcome start = recoverInterruptedInstallation(f.game);

    EXPECT_EQ(start.result, RecoveryOutcome::Result::Stuck);
    EXPECT_NE(start.message.find("Its record of the steps cannot be read: it is a link, which "
                                 "Paintloupe does not follow"),
              std::string::npos)
        << start.message;
    EXPECT_EQ(snapshotOf(outside), outsideBefore);
    EXPECT_EQ(f.snapshot(), before);
}
#endif

} // namespace
} // namespace ptl::test
