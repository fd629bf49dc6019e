// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/GameFolder.h"
#include "selection/BasePlaneTable.h"

#include "edition/Editions.h"
#include "platform/os/FaultInjection.h"
#include "support/GameFolderBuilder.h"
#include "support/PlatformRules.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace ptl {
namespace {

TEST(GameFolder, IsTheFolderAboveTheCurrentDirectory)
{
    // The cut leaves no trailing separator, so "D:\\PtL" and "D:\\" both give "D:", and the skin
    // folder can be appended with its own backslash. Off Windows a slash separates too, and the
    // last separator of either kind counts.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\Games\\EAW\\PtL", "C:\\Games\\EAW"},
        {"D:\\PtL", "D:"},
        {"D:\\", "D:"},
        {"\\\\server\\share\\EAW\\PtL", "\\\\server\\share\\EAW"},
#ifndef _WIN32
        {"/home/pilot/EAW/PtL", "/home/pilot/EAW"},
        {"/home/pilot/EAW\\PtL", "/home/pilot/EAW"},
        {"/PtL", ""},
        {"/", ""},
#endif
    };
    for (const auto& [current, gameDir] : cases) {
        Module1 state(currentEdition);
        ASSERT_EQ(deriveFolders(state, current), std::nullopt) << current;
        EXPECT_EQ(state.gameDir, gameDir) << current;
        EXPECT_EQ(state.skinDir, gameDir + "\\Addons\\Flugze~1\\") << current;
    }
}

TEST(GameFolder, ACurrentDirectoryWithoutSeparatorWritesNothing)
{
    Module1 state(currentEdition);
    // Both fields start with known values, so a derivation that wrote one of them before failing
    // would show.
    state.gameDir = "C:\\Before";
    state.skinDir = "C:\\Before\\Addons\\Flugze~1\\";
    const MaybeFailure failed = deriveFolders(state, "PtL");
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->number, failure::invalidArgument);
    EXPECT_EQ(state.gameDir, "C:\\Before");
    EXPECT_EQ(state.skinDir, "C:\\Before\\Addons\\Flugze~1\\");
    // No folder at all differs from an empty folder name, which "/" yields above as a valid
    // result.
    EXPECT_EQ(gameFolderOf(""), std::nullopt);
}

TEST(InstallationCheck, TellsAMissingEawIniFromOneThatCannotBeOpened)
{
    test::TempFolder game;
    EXPECT_EQ(checkInstallation(game.text()), InstallationCheck::Missing);
    // A missing folder gets the same answer as a missing file in an existing folder.
    EXPECT_EQ(checkInstallation(game.text() + "\\NoSuchFolder"), InstallationCheck::Missing);

    test::GameFolderBuilder(game).gameFile("EAW.INI", "[game]\n"); // as the game spells it
    EXPECT_EQ(checkInstallation(game.text()), InstallationCheck::Present);

    {
        platform::ScopedFaults faults;
        // The file is still there and only its opening fails, so the answer must rest on the kind
        // of failure. The fault names it in lower case although the disk has EAW.INI.
        faults.arm(platform::FaultPoint::OpenForRead, "eaw.ini",
                   makeFailure(failure::permissionDenied));
        EXPECT_EQ(checkInstallation(game.text()), InstallationCheck::Unreadable);
    }
    // Root opens it whatever its permissions, and on Windows the permission
    // bits only make it read-only: the fault above stands in for both.
    if (test::permissionBitsDenyReading()) {
        namespace fs = std::filesystem;
        fs::permissions(game.path() / "EAW.INI", fs::perms::all, fs::perm_options::remove);
        EXPECT_EQ(checkInstallation(game.text()), InstallationCheck::Unreadable);
    }
}

TEST(InstallationCheck, AFolderNamedEawIniIsNotAMissingFile)
{
    test::TempFolder game;
    test::GameFolderBuilder(game).gameFolder("eaw.ini");
    EXPECT_EQ(checkInstallation(game.text()), InstallationCheck::Unreadable);
}

TEST(BasePlaneTable, HoldsTheThirtyPlanesWithDistinctFourCharacterCodes)
{
    // An assertion, because the fixed indexes below reach up to 29 and need all thirty entries.
    ASSERT_EQ(basePlaneTable.size(), 30u);
    std::set<std::string_view> codes;
    for (const BasePlane& plane : basePlaneTable) {
        EXPECT_EQ(plane.code.size(), 4u) << plane.displayText;
        codes.insert(plane.code);
    }
    // The set drops duplicates, so thirty codes remain only if no two planes share one.
    EXPECT_EQ(codes.size(), 30u);
    EXPECT_EQ(basePlaneTable[0].displayText, "B17 F");
    EXPECT_EQ(basePlaneTable[0].code, "BB17");
    // These samples pin the order of the table as well as its content: an inserted or swapped
    // entry shifts what an index finds.
    EXPECT_EQ(basePlaneTable[3].code, "109E");
    EXPECT_EQ(basePlaneTable[15].displayText, "JU 87B-2");
    EXPECT_EQ(basePlaneTable[25].displayText, "Spitfire IA/IIA");
    EXPECT_EQ(basePlaneTable[29].code, "TYPH");
}

} // namespace
} // namespace ptl
