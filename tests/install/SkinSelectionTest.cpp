// SPDX-License-Identifier: GPL-3.0-or-later
// Which skin a click on a gallery cell selects, across galleries of one run.
#include "install/SkinSelection.h"
#include "GameFolderFixture.h"
#include "edition/Editions.h"
#include "install/SkinFileNames.h"

#include <gtest/gtest.h>

namespace ptl::test {
namespace {

// A search result of count skins numbered first, first + 1, ...
void fillResult(Module1& state, int count, int first)
{
    for (int i = 0; i < count; ++i) {
        state.skinNumberTexts[static_cast<std::size_t>(i)] = std::to_string(first + i);
    }
    state.skinCount = static_cast<std::int16_t>(count);
}

TEST(SkinSelection, SeveralPagesThenOnePageInOneRun)
{
    Module1 state(currentEdition);
    fillResult(state, 45, 100);
    state.pageStart = 20;

    selectSkinOfCell(state, 3, true);
    EXPECT_EQ(state.selectedSkin, 123);
    selectSkinOfCell(state, 19, true);
    EXPECT_EQ(state.selectedSkin, 139);

    // The last page holds five skins; its sixth cell shows none.
    state.pageStart = 40;
    selectSkinOfCell(state, 4, true);
    EXPECT_EQ(state.selectedSkin, 144);
    selectSkinOfCell(state, 5, true);
    EXPECT_EQ(state.selectedSkin, 0);

    // Cancel, a new search with five skins: a one-page gallery reads entry k
    // whatever pageStart still holds, and its "No Skin" cells select nothing
    // although their entries still hold numbers of the earlier search.
    fillResult(state, 5, 7);
    selectSkinOfCell(state, 3, false);
    EXPECT_EQ(state.selectedSkin, 10);
    selectSkinOfCell(state, 7, false);
    EXPECT_EQ(state.selectedSkin, 0);
    EXPECT_EQ(state.skinNumberTexts[7], "107");
}

TEST(SkinSelection, EntryIsReadAsALeadingNumberRoundedTo16Bits)
{
    Module1 state(currentEdition);
    fillResult(state, 4, 1);
    state.skinNumberTexts[0] = " 37";
    state.skinNumberTexts[1] = "32767";
    state.skinNumberTexts[2] = "";
    state.skinNumberTexts[3] = "99999"; // beyond 16 bits: no skin rather than a wrong one

    const std::int16_t expected[] = {37, 32767, 0, 0};
    for (int k = 0; k < 4; ++k) {
        selectSkinOfCell(state, k, false);
        EXPECT_EQ(state.selectedSkin, expected[k]) << "cell " << k;
    }
}

TEST(SkinSelection, ResultLargerThanTheEarlierEditionsNumberTableSelectsNothingPastIt)
{
    Module1 state(earlierEdition);
    state.skinCount = 2100; // more than the table holds: never read past it
    state.pageStart = 1990;
    selectSkinOfCell(state, 15, true);
    EXPECT_EQ(state.selectedSkin, 0);
}

TEST(SkinSelection, NoSkinCellInstallsNothing)
{
    GameFolderFixture f;
    f.storeFile("7_P109E01.tpc", "skin 7");
    f.storeFile("107_P109E01.tpc", "skin 107 of an earlier search");
    f.gameFile("P109E01.tpc", "the game's own");
    fillResult(f.state, 45, 100);
    fillResult(f.state, 5, 7);
    const FolderSnapshot before = f.snapshot();

    selectSkinOfCell(f.state, 7, false);
    const InstallOutcome outcome = installSelectedSkin(f.state, f.profile, "109E");

    EXPECT_FALSE(outcome.attempted);
    EXPECT_FALSE(outcome.stopMessage);
    EXPECT_EQ(f.snapshot(), before);
}

TEST(SkinFileNames, PrefixAndTargetName)
{
    EXPECT_EQ(skinFilePrefix(37), "37_");
    EXPECT_EQ(skinFilePrefix(-5), "-5_");
    EXPECT_EQ(targetNameOf("37_P109E_B.tpc"), "P109E_B.tpc");
    EXPECT_EQ(targetNameOf("37_.tpc"), ".tpc");
    for (const char* unsafe :
         {"37_", "37_..", "37_.", "37_a\\b.tpc", "37_a/b.tpc", "37_C:x.tpc", "37P109E.tpc"}) {
        EXPECT_EQ(targetNameOf(unsafe), std::nullopt) << unsafe;
    }
}

} // namespace
} // namespace ptl::test
