// SPDX-License-Identifier: GPL-3.0-or-later
// A game folder whose path passes the 260 characters of the old Windows
// limit: an installation and its undo work there as anywhere, with no path
// cut to a fixed length on the way. (On Windows every call would need the
// long form of the path, "\\?\", the listings of the standard library
// included; until every call does, this is not run there.)
#include "FolderSnapshot.h"
#include "edition/Editions.h"
#include "install/InstallRecovery.h"
#include "install/SkinInstaller.h"
#include "install/SkinRestore.h"
#include "platform/os/NativeFiles.h"
#include "state/Module1.h"
#include "support/GameFolderBuilder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

#ifndef _WIN32
TEST(LongPaths, AGameFolderPastTheOldWindowsLimitInstallsAndUndoes)
{
    TempFolder root;
    const std::string deep =
        "Games/" + std::string(100, 'g') + "/" + std::string(100, 'h') + "/European Air War";
    GameFolderBuilder builder(root, deep);
    builder.standardLayout("[eaw]\n", "Paintloupe");
    builder.gameFile("P109E01.tpc", "own tpc 01");
    builder.gameFile("P109E03.tpc", "own tpc 03");
    builder.storeFile("37_P109E01.tpc", "37 tpc 01");
    builder.storeFile("37_P109E.3dz", "37 3dz");
    const fs::path game = builder.game();
    Module1 state(currentEdition);
    state.gameDir = platform::native::textFromPath(game);
    state.skinDir = state.gameDir + "\\" + std::string(storeShortName);
    state.programDir = state.gameDir + "\\Paintloupe";
    state.planeCode = "109E";
    state.selectedSkin = 37;
    ASSERT_GT(state.gameDir.size() + std::string("\\.paintloupe-undo\\1-P109E03.tpc").size(), 260u);
    const FolderSnapshot before = snapshotOf(game);

    const InstallOutcome installed = installSelectedSkin(state, currentEdition, "109E");

    ASSERT_FALSE(installed.stopMessage) << *installed.stopMessage;
    EXPECT_EQ(fileBytes(game / "P109E01.tpc"), "37 tpc 01");
    EXPECT_EQ(fileBytes(game / "P109E.3dz"), "37 3dz");
    EXPECT_FALSE(fs::exists(game / "P109E03.tpc"));

    const InstallOutcome undone =
        restoreKeptSet(state, currentEdition, "109E", RestoreChoice::Undo);

    ASSERT_FALSE(undone.stopMessage) << *undone.stopMessage;
    FolderSnapshot back = snapshotOf(game);
    for (auto it = back.begin(); it != back.end();) {
        it = it->first.starts_with("Paintloupe/Kept") ? back.erase(it) : std::next(it);
    }
    EXPECT_EQ(back, before);
    EXPECT_EQ(recoverInterruptedInstallation(game).result, RecoveryOutcome::Result::NothingToDo);
}
#endif

} // namespace
} // namespace ptl::test
