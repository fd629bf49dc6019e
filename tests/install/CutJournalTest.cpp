// SPDX-License-Identifier: GPL-3.0-or-later
// What the start-up says after a journal that something other than the end
// of the program cut short (a disk check, a sync tool): a cut that took no
// step of the game folder's files ends with the folder as before, a box that
// says so and nothing left to delete by hand; one that did leaves every file
// where it is, and its box never names the copies' temporary files as game
// files that are not back.
#include "FolderSnapshot.h"
#include "install/InstallJournal.h"
#include "install/InstallRecovery.h"
#include "platform/os/NativeFiles.h"
#include "support/GameFolderBuilder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

    TempFolder root;
    GameFolderBuilder game{root, "EAW"};
    fs::path folder = game.game();
    fs::path keeping = folder / ".paintloupe-undo";
};

// Killed while the temporary file of the first copy was written, its
// journal then cut inside that file's line: the old file is still in place
// (its second name kept), the temporary file a copy of nobody's file.
TEST(CutJournal, ACutThatTookOnlyATemporaryFilesLineEndsAsBeforeAndSaysSo)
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
TEST(CutJournal, ACutThatTookAStepLeavesEveryFileWhereItIsWithATrueBox)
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
TEST(CutJournal, AKeptFileACutNoLongerNamesIsListedAndTheTemporaryFileIsNot)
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

} // namespace
} // namespace ptl::test
