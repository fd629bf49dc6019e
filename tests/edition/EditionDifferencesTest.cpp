// SPDX-License-Identifier: GPL-3.0-or-later
// The store scan and the skin search together, one body for both editions:
// the same store gives each edition its own highest skin number and result.
#include "edition/Editions.h"
#include "selection/SkinScan.h"
#include "selection/SkinSearch.h"
#include "selection/SkinStoreFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ptl {
namespace {

using test::SkinStore;

struct StoreCase {
    const char* what;
    std::vector<int> skins; // descriptors of plane 109E
    std::vector<std::string> folders;
    // Per edition: the scan's result, then the skins the search finds.
    std::int16_t currentLast;
    std::vector<int> currentFound;
    std::int16_t earlierLast;
    std::vector<int> earlierFound;
};

std::vector<int> foundNumbers(const Module1& state)
{
    std::vector<int> out;
    for (int k = 0; k < state.skinCount; ++k) {
        out.push_back(state.skinNumbers[static_cast<std::size_t>(k)].value());
    }
    return out;
}

TEST(EditionDifferences, ScanThenSearchOnTheSameStore)
{
    constexpr std::int16_t before = 3; // from an earlier load of the window
    const std::vector<StoreCase> cases = {
        {"1..5 and 7", {1, 2, 3, 4, 5, 7}, {}, 7, {1, 2, 3, 4, 5, 7}, 5, {1, 2, 3, 4, 5}},
        {"no 1.dat", {2, 3, 4}, {}, 4, {2, 3, 4}, 0, {}},
        {"a folder named 10.dat",
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         {"10.dat"},
         9,
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         before,
         {1, 2, 3}},
    };
    for (const StoreCase& c : cases) {
        for (const EditionProfile* profile : {&currentEdition, &earlierEdition}) {
            const bool earlier = profile == &earlierEdition;
            SCOPED_TRACE(std::string(c.what) + ", " + std::string(profile->windowCaption));
            SkinStore store(*profile);
            store.makeFolder("");
            for (int n : c.skins) {
                store.writeSkin(n, "109E", "Skin " + std::to_string(n));
            }
            for (const std::string& folder : c.folders) {
                store.makeFolder(folder);
            }
            store.state.lastSkinNumber = before;

            contaSkins(store.state, *profile);
            EXPECT_EQ(store.state.lastSkinNumber, earlier ? c.earlierLast : c.currentLast);

            const std::optional<SearchStop> stop = searchSkins(store.state, *profile, "109E");
            ASSERT_FALSE(stop.has_value()) << stop->sentence();
            EXPECT_EQ(foundNumbers(store.state), earlier ? c.earlierFound : c.currentFound);
        }
    }
}

} // namespace
} // namespace ptl
