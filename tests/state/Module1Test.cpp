// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/Module1.h"

#include "edition/Editions.h"

#include <gtest/gtest.h>

namespace ptl {
namespace {

TEST(NumberCell, EmptyCountsAsZeroButIsToldFromAHeldZero)
{
    NumberCell cell;
    EXPECT_TRUE(cell.empty());
    EXPECT_EQ(cell.value(), 0);
    cell = 0;
    EXPECT_FALSE(cell.empty());
    // Both cells read as 0, so equality must also compare whether a value is held.
    EXPECT_NE(cell, NumberCell{});
    cell = 32767;
    EXPECT_EQ(cell.value(), 32767);
    cell.clear();
    EXPECT_TRUE(cell.empty());
}

TEST(Module1, StartsEmptyWithTheTableSizesOfTheEdition)
{
    struct Sizes {
        const EditionProfile& profile;
        std::size_t matches;
        std::size_t numberTexts;
    };
    // The earlier edition has 1501 match entries but 2001 number texts, so the two sizes are
    // checked separately.
    for (const Sizes& s : {Sizes{currentEdition, 2501, 2501}, Sizes{earlierEdition, 1501, 2001}}) {
        const Module1 state(s.profile);
        EXPECT_EQ(state.skinNumbers.size(), s.matches);
        EXPECT_EQ(state.skinNames.size(), s.matches);
        EXPECT_EQ(state.skinCaptions.size(), s.matches);
        EXPECT_EQ(state.skinNumberTexts.size(), s.numberTexts);
        EXPECT_EQ(state.planeCodes.size(), 51u);

        EXPECT_TRUE(state.gameDir.empty() && state.skinDir.empty() && state.planeName.empty() &&
                    state.planeCode.empty() && state.pictureExt.empty());
        EXPECT_EQ(state.lastSkinNumber, 0);
        EXPECT_EQ(state.skinCount, 0);
        EXPECT_EQ(state.pageSize, 0);
        EXPECT_EQ(state.pageNumber, 0);
        EXPECT_EQ(state.pageCount, 0);
        EXPECT_EQ(state.selectedSkin, 0);
        EXPECT_TRUE(state.pageStart.empty());
        EXPECT_TRUE(state.pageEnd.empty());
        for (const NumberCell& cell : state.skinNumbers) {
            // Stops at the first filled cell instead of reporting up to 2501 of them.
            ASSERT_TRUE(cell.empty());
        }
    }
}

} // namespace
} // namespace ptl
