// SPDX-License-Identifier: GPL-3.0-or-later
// What the start-up does and says after a journal that something other than
// the end of the program cut short (a disk check, a sync tool) or whose lines
// were made to fit: a cut that took no step of the game folder's files ends
// with the folder as before, a box that says so and nothing left to delete
// by hand; one that did, or lines that the folder does not bear out, leave
// every file where it is, and the box never names the copies' temporary
// files as game files that are not back.
#include "FolderSnapshot.h"
#include "install/InstallJournal.h"
#include "install/InstallRecovery.h"
#include "platform/os/NativeFiles.h"
#include "support/GameFolderBuilder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace ptl::test {
namespace {

namespace fs = std::filesystem;
using Kind = JournalEntry::Kind;

struct CutFixture {
    CutFixture()
    {
        game.gameFile("eaw.ini", "[eaw]\n");
        game.gameFile("P109E01.tpc", "old tpc 01");
        game.gameFile("P109E03.tpc", "old tpc 03");
    }

    // The journal's lines for these steps, the last one cut in its middle.
    void writeJournalCutInItsLastLine(const std::vector<JournalEntry>& entries) const
    {
        const std::string whole = journalText({37, "109E"}, entries);
        const auto lastStart = whole.rfind('\n', whole.size() - 2) + 1;
        game.gameFile(".paintloupe-undo/journal.txt", whole.substr(0, lastStart + 7));
    }
    // Whole lines with good checksums.
    void writeJournal(const std::vector<JournalEntry>& entries) const
    {
        game.gameFile(".paintloupe-undo/journal.txt", journalText({37, "109E"}, entries));
    }
    std::string stuckBox(const std::string& mismatch, const std::string& list) const
    {
        return "The installation of skin 37 was interrupted, and the game folder could not be "
               "put back as it was before.\nIts record of the steps does not match the game "
               "folder:\n" +
               mismatch + "\nEvery file has been left where it is.\n" + list +
               "\nPaintloupe will try again at its next start.";
    }

    TempFolder root;
    GameFolderBuilder game{root, "EAW"};
    fs::path folder = game.game();
    fs::path keeping = folder / ".paintloupe-undo";
};

// Killed while the temporary file of the first copy was written, its
// journal then cut inside that file's line: the old file is still in place
// (its second name kept), the temporary file a copy of nobody's file.
TEST(RecoveryBoxes, ACutThatTookOnlyATemporaryFilesLineEndsAsBeforeAndSaysSo)
{
    CutFixture f;
    const FolderSnapshot before = snapshotOf(f.folder);
    fs::create_directory(f.keeping);
    fs::create_hard_link(f.folder / "P109E01.tpc", f.keeping / "1-P109E01.tpc");
    f.game.gameFile(".paintloupe-undo/.ptl-2.tmp", std::string(70000, 'n'));
    f.writeJournalCutInItsLastLine(
        {{Kind::Keep, "P109E01.tpc", "1-P109E01.tpc"}, {Kind::Temporary, ".ptl-2.tmp", {}}});

    const RecoveryOutcome recovery = recoverInterruptedInstallation(f.folder);

    EXPECT_EQ(recovery.result, RecoveryOutcome::Result::RolledBack) << recovery.message;
    EXPECT_EQ(recovery.message, "The installation of skin 37 was interrupted. The game folder has "
                                "been put back as it was before.");
    EXPECT_EQ(snapshotOf(f.folder), before);
    EXPECT_FALSE(fs::exists(f.keeping)) << "left to delete by hand";
}

// The same cut, but the copy had already given its new file a name in the
// game folder (a second name of the temporary file), whose line is gone
// too: that file cannot be told from the player's, so everything stays,
// and the box says so without a list of temporary files or an empty one.
TEST(RecoveryBoxes, ACutThatTookAStepLeavesEveryFileWhereItIsWithATrueBox)
{
    CutFixture f;
    f.game.gameFile(".paintloupe-undo/.ptl-2.tmp", "new tpc 02");
    fs::create_hard_link(f.keeping / ".ptl-2.tmp", f.folder / "P109E02.tpc");
    // Cut inside the copy's first line: its temporary file's line went too.
    f.writeJournalCutInItsLastLine({{Kind::Create, "P109E02.tpc", {}}});
    const FolderSnapshot cut = snapshotOf(f.folder);

    const RecoveryOutcome recovery = recoverInterruptedInstallation(f.folder);

    EXPECT_EQ(recovery.result, RecoveryOutcome::Result::Stuck);
    EXPECT_EQ(snapshotOf(f.folder), cut);
    const std::string keeping = platform::native::textFromPath(f.keeping);
    EXPECT_EQ(recovery.message,
              "The installation of skin 37 was interrupted, and the game folder could not be put "
              "back as it was before.\n" +
                  keeping +
                  ": it holds files that the record of the steps does not name; they have been "
                  "left where they are\nNothing that is not back yet is kept in " +
                  keeping + ".\nPaintloupe will try again at its next start.");
}

// A kept file of the player's that a cut took the line of stays where it is
// and is named; the temporary file beside it, nobody's file, is not.
TEST(RecoveryBoxes, AKeptFileACutNoLongerNamesIsListedAndTheTemporaryFileIsNot)
{
    CutFixture f;
    fs::create_directory(f.keeping);
    fs::rename(f.folder / "P109E03.tpc", f.keeping / "1-P109E03.tpc");
    f.game.gameFile(".paintloupe-undo/.ptl-2.tmp", "new tpc");
    f.writeJournalCutInItsLastLine({{Kind::Keep, "P109E03.tpc", "1-P109E03.tpc"}});

    const RecoveryOutcome recovery = recoverInterruptedInstallation(f.folder);

    EXPECT_EQ(recovery.result, RecoveryOutcome::Result::Stuck);
    const std::string list = "The files that are not back yet are in " +
                             platform::native::textFromPath(f.keeping) +
                             ":\n1-P109E03.tpc\nPaintloupe will try again at its next start.";
    EXPECT_TRUE(recovery.message.ends_with(list)) << recovery.message;
    EXPECT_TRUE(fs::exists(f.keeping / "1-P109E03.tpc"));
    EXPECT_TRUE(fs::exists(f.keeping / "journal.txt"));
}

// Lines made to fit: "complete" after the lines of a half-done installation,
// whose stock file is in the keeping folder and whose copy was still being
// written. Clearing the folder would lose that file.
TEST(RecoveryBoxes, ACompleteLineAfterAHalfDoneInstallationLeavesEveryFileWhereItIs)
{
    CutFixture f;
    fs::create_directory(f.keeping);
    fs::rename(f.folder / "P109E03.tpc", f.keeping / "1-P109E03.tpc");
    fs::create_hard_link(f.folder / "P109E01.tpc", f.keeping / "2-P109E01.tpc");
    f.game.gameFile(".paintloupe-undo/.ptl-3.tmp", "new tpc 01, half wr");
    f.writeJournal({{Kind::Keep, "P109E03.tpc", "1-P109E03.tpc"},
                    {Kind::Keep, "P109E01.tpc", "2-P109E01.tpc"},
                    {Kind::Temporary, ".ptl-3.tmp", {}},
                    {Kind::Complete, {}, {}}});
    const FolderSnapshot forged = snapshotOf(f.folder);

    const RecoveryOutcome recovery = recoverInterruptedInstallation(f.folder);

    EXPECT_EQ(recovery.result, RecoveryOutcome::Result::Stuck);
    EXPECT_EQ(snapshotOf(f.folder), forged);
    const std::string keeping = platform::native::textFromPath(f.keeping);
    EXPECT_EQ(recovery.message,
              f.stuckBox("It says that the installation had completed, but a file was still "
                         "being copied.",
                         "The files that are not back yet are in " + keeping +
                             ":\n1-P109E03.tpc\n2-P109E01.tpc"));
}

// A kept file that is nowhere: the journal does not tell this folder's story.
TEST(RecoveryBoxes, AKeptNameTheFolderDoesNotHoldLeavesEveryFileWhereItIs)
{
    CutFixture f;
    fs::create_directory(f.keeping);
    fs::rename(f.folder / "P109E03.tpc", f.keeping / "1-P109E03.tpc");
    f.writeJournal({{Kind::Keep, "P109E03.tpc", "1-P109E03.tpc"},
                    {Kind::Keep, "P109E05.tpc", "2-P109E05.tpc"}});
    const FolderSnapshot forged = snapshotOf(f.folder);

    const RecoveryOutcome recovery = recoverInterruptedInstallation(f.folder);

    EXPECT_EQ(recovery.result, RecoveryOutcome::Result::Stuck);
    EXPECT_EQ(snapshotOf(f.folder), forged);
    const std::string keeping = platform::native::textFromPath(f.keeping);
    EXPECT_EQ(recovery.message,
              f.stuckBox("P109E05.tpc is neither in the game folder nor kept in " + keeping + ".",
                         "The files that are not back yet are in " + keeping + ":\n1-P109E03.tpc"));
}

// A journal that cannot be one is named as what it is, and nothing moves.
TEST(RecoveryBoxes, AnEmptyOversizedOrOddJournalIsNamedAsSuch)
{
    struct OddJournal {
        const char* label;
        void (*make)(const fs::path& journal);
        const char* why;
    };
    const OddJournal odd[] = {
        {"empty", [](const fs::path& journal) { std::ofstream{journal}; },
         "\nIts record of the steps is empty."},
        {"oversized",
         [](const fs::path& journal) {
             std::ofstream(journal, std::ios::binary) << std::string(5u << 20, 'x');
         },
         "\nIts record of the steps cannot be read: it is larger than the 4 MiB that no record "
         "of Paintloupe's reaches"},
        {"a folder", [](const fs::path& journal) { fs::create_directory(journal); },
         "\nIts record of the steps cannot be read: it is not a plain file"},
#ifndef _WIN32
        {"a FIFO", [](const fs::path& journal) { ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0); },
         "\nIts record of the steps cannot be read: it is not a plain file"},
#endif
    };
    for (const OddJournal& row : odd) {
        SCOPED_TRACE(row.label);
        CutFixture f;
        fs::create_directory(f.keeping);
        fs::rename(f.folder / "P109E03.tpc", f.keeping / "1-P109E03.tpc");
        // (A snapshot would wait on the FIFO: it is taken without the journal.)
        const FolderSnapshot found = snapshotOf(f.folder);
        const fs::path journal = f.keeping / "journal.txt";
        row.make(journal);
        const auto type = fs::symlink_status(journal).type();

        const RecoveryOutcome recovery = recoverInterruptedInstallation(f.folder);

        EXPECT_EQ(recovery.result, RecoveryOutcome::Result::Stuck);
        EXPECT_EQ(fs::symlink_status(journal).type(), type);
        fs::remove_all(journal);
        EXPECT_EQ(snapshotOf(f.folder), found);
        EXPECT_EQ(recovery.message,
                  "An installation of a skin was interrupted, and the game folder could not be "
                  "put back as it was before." +
                      std::string(row.why) + (std::string(row.why).ends_with(".") ? " " : "\n") +
                      "Every file has been left where it is.\nThe files that are not back yet "
                      "are in " +
                      platform::native::textFromPath(f.keeping) +
                      ":\n1-P109E03.tpc\nPaintloupe will try again at its next start.");
    }
}

} // namespace
} // namespace ptl::test
