// SPDX-License-Identifier: GPL-3.0-or-later
// Copies of game files in the player's VirtualStore folder, which the game
// would use in place of what an installation puts into the game folder.
#include "install/VirtualStoreCopies.h"
#include "GameFolderFixture.h"
#include "platform/os/NativeFiles.h"
#include "platform/os/VirtualStore.h"
#include "support/PlatformRules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

TEST(VirtualStoreCopies, TheQuestionNamesTheFolderTheFilesAndWhatTheyMean)
{
    EXPECT_EQ(virtualStoreQuestion("C:\\Users\\p\\AppData\\Local\\VirtualStore\\EAW",
                                   {"P109E01.tpc", "Load109E.dat"},
                                   "Install skin 12 all the same?"),
              "Windows keeps copies of these game files for the game in the folder\n"
              "C:\\Users\\p\\AppData\\Local\\VirtualStore\\EAW:\n"
              "P109E01.tpc\nLoad109E.dat\n"
              "The game uses those copies instead of the files in the game folder, so it will not "
              "show what Paintloupe puts there. Delete the copies to make the game use the game "
              "folder's files.\n"
              "Install skin 12 all the same?");
}

// Under wine the VirtualStore folder of the test's game folder is made by
// hand, as Windows would have made it for the game.
TEST(VirtualStoreCopies, OnlyCopiesOfFilesTheInstallationTouchesAreNamed)
{
    GameFolderFixture f;
    f.storeFile("37_P109E01.tpc", "new tpc");
    f.storeFile("37_P109E.3dz", "new 3dz");
    f.gameFile("P109E01.tpc", "old tpc");
    f.state.selectedSkin = 37;
    const auto store = platform::virtualStoreFolderOf(f.game);
    if (!onWindows()) {
        EXPECT_FALSE(store);
        EXPECT_FALSE(virtualStoreQuestionForInstall(f.state, "109E"));
        return;
    }
    ASSERT_TRUE(store);
    // The game folder's whole path below the drive, in the player's own
    // folder of local program data (as the environment names it).
    const char* localAppData = std::getenv("LOCALAPPDATA");
    ASSERT_TRUE(localAppData);
    EXPECT_EQ(platform::native::textFromPath(*store),
              platform::native::textFromPath(fs::path(localAppData) / "VirtualStore" /
                                             f.game.relative_path()));
    EXPECT_FALSE(virtualStoreQuestionForInstall(f.state, "109E")) << "no folder, no question";

    // Everything made here goes again at the end: from the first missing folder.
    fs::path made = *store;
    while (!fs::exists(made.parent_path())) {
        made = made.parent_path();
    }
    fs::create_directories(*store);
    for (const char* name :
         {"p109e01.TPC", "P109E.3dz", "VCG_109E.dat", "Load190A.dat", "P190A01.tpc", "eaw.ini"}) {
        std::ofstream(*store / name) << "copy";
    }
    const auto question = virtualStoreQuestionForInstall(f.state, "109E");
    std::error_code ignored;
    fs::remove_all(made, ignored);
    ASSERT_TRUE(question);
    // The plane's files (written, deleted or kept) and every Load file, in
    // any letter case; not another plane's or the game's own.
    const std::string storeText = platform::native::textFromPath(*store);
    for (const std::string& named :
         {std::string("\np109e01.TPC"), std::string("\nP109E.3dz"), std::string("\nVCG_109E.dat"),
          std::string("\nLoad190A.dat"), " in the folder\n" + storeText + ":\n"}) {
        EXPECT_NE(question->find(named), std::string::npos) << named << "\n" << *question;
    }
    EXPECT_EQ(question->find("P190A01.tpc"), std::string::npos) << *question;
    EXPECT_EQ(question->find("eaw.ini"), std::string::npos) << *question;
    EXPECT_TRUE(question->ends_with("\nInstall skin 37 all the same?")) << *question;

    f.state.selectedSkin = 0; // a cell without a skin installs nothing
    EXPECT_FALSE(virtualStoreQuestionForInstall(f.state, "109E"));
}

// Putting a kept set back asks the same about the files it writes or
// deletes: a copy of a file of the set is named.
TEST(VirtualStoreCopies, PuttingASetBackNamesTheCopiesOfItsFiles)
{
    GameFolderFixture f;
    f.state.programDir = platform::native::textFromPath(f.game / "Paintloupe");
    f.storeFile("37_Cockpit.tpc", "new cockpit");
    f.gameFile("Cockpit.tpc", "old cockpit");
    f.state.selectedSkin = 37;
    ASSERT_FALSE(installSelectedSkin(f.state, f.profile, "109E").stopMessage);
    const auto store = platform::virtualStoreFolderOf(f.game);
    if (!onWindows()) {
        EXPECT_FALSE(store);
        EXPECT_FALSE(virtualStoreQuestionForRestore(f.state, "109E", RestoreChoice::Undo));
        return;
    }
    ASSERT_TRUE(store);
    EXPECT_FALSE(virtualStoreQuestionForRestore(f.state, "109E", RestoreChoice::Undo));

    fs::path made = *store;
    while (!fs::exists(made.parent_path())) {
        made = made.parent_path();
    }
    fs::create_directories(*store);
    // Cockpit.tpc matches none of the plane's patterns: only the set names it.
    std::ofstream(*store / "Cockpit.tpc") << "copy";
    const auto question = virtualStoreQuestionForRestore(f.state, "109E", RestoreChoice::Undo);
    std::error_code ignored;
    fs::remove_all(made, ignored);
    ASSERT_TRUE(question);
    EXPECT_NE(question->find(":\nCockpit.tpc\n"), std::string::npos) << *question;
    EXPECT_TRUE(question->ends_with("\nPut the kept files back all the same?")) << *question;
}

} // namespace
} // namespace ptl::test
