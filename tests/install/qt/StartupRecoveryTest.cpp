// SPDX-License-Identifier: GPL-3.0-or-later
// The selection window's load finds what an installation cut short left in
// the game folder, puts the folder back and says so in one box.
#include "../FolderSnapshot.h"
#include "edition/Editions.h"
#include "install/InstallJournal.h"
#include "selection/qt/SelectionFixture.h"

#include <gtest/gtest.h>

namespace ptl::test {
namespace {

// The game folder as an installation of skin 37 left it when it was killed
// in its second copy: the old P109E01.tpc kept and replaced, P109E02.tpc
// made, a half-written temporary file; or, completed, when it was killed
// before it cleared its keeping folder (its copies all in place).
void leaveInterruptedInstallation(const GameFolderBuilder& game, bool completed)
{
    game.gameFile("P109E01.tpc", "new tpc 01");
    game.gameFile("P109E02.tpc", "new tpc 02");
    game.gameFile(".paintloupe-undo/1-P109E01.tpc", "old tpc 01");
    if (!completed) {
        game.gameFile(".paintloupe-undo/.ptl-2.tmp", "new tpc 0");
    }
    std::vector<JournalEntry> entries{{JournalEntry::Kind::Temporary, ".ptl-2.tmp", {}},
                                      {JournalEntry::Kind::Keep, "P109E01.tpc", "1-P109E01.tpc"},
                                      {JournalEntry::Kind::Create, "P109E02.tpc", {}}};
    if (completed) {
        entries.push_back({});
    }
    game.gameFile(".paintloupe-undo/journal.txt", journalText({37, "109E"}, entries));
}

TEST(StartupRecovery, TheLoadPutsTheGameFolderBackAndSaysSoOnceInBothEditions)
{
    for (const EditionProfile* profile : {&currentEdition, &earlierEdition}) {
        SCOPED_TRACE(std::string(profile->windowCaption));
        GameFolder game;
        game.builder().gameFile("P109E01.tpc", "old tpc 01");
        const FolderSnapshot before = snapshotOf(game.folder().path());
        leaveInterruptedInstallation(game.builder(), false);
        Program program(*profile);

        program.load();

        ASSERT_NE(program.window(), nullptr);
        EXPECT_EQ(program.combo1()->count(), 30);
        ASSERT_EQ(program.desktop.messages.size(), 1u);
        EXPECT_EQ(program.desktop.messages[0],
                  (MessageRequest{"The installation of skin 37 was interrupted. The game folder "
                                  "has been put back as it was before.",
                                  MessageIcon::Information, std::string(profile->messageTitle)}));
        EXPECT_EQ(snapshotOf(game.folder().path()), before);

        // Nothing is left to tell at the next load.
        program.windows.unloadSelectionWindow();
        Program::collectUnloaded();
        program.load();
        EXPECT_EQ(program.desktop.messages.size(), 1u);
    }
}

TEST(StartupRecovery, ACompletedInstallationIsClearedAwayWithoutABox)
{
    GameFolder game;
    leaveInterruptedInstallation(game.builder(), true);
    FolderSnapshot expected = snapshotOf(game.folder().path());
    for (auto it = expected.begin(); it != expected.end();) {
        it = it->first.starts_with(".paintloupe-undo") ? expected.erase(it) : std::next(it);
    }
    Program program(currentEdition);

    program.load();

    EXPECT_TRUE(program.desktop.messages.empty());
    EXPECT_EQ(snapshotOf(game.folder().path()), expected);
}

} // namespace
} // namespace ptl::test
