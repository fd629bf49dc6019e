// SPDX-License-Identifier: GPL-3.0-or-later
// The right-click menu's entries follow the plane's kept sets.
#include "gallery/RestoreMenu.h"

#include <gtest/gtest.h>

namespace ptl::test {
namespace {

KeptManifest keptOver(KeptChange change)
{
    return {std::move(change), "12-22-2026", {{"P109E01.tpc", 0644}}, {}};
}

KeptManifest installed(std::int16_t skin, bool undone = false, std::string plane = "109E")
{
    return keptOver({KeptChange::Kind::Installation, skin, std::move(plane), undone});
}

TEST(RestoreMenu, EntriesNameTheLatestChangeAndAreDisabledWhenThereIsNothingToDo)
{
    const KeptManifest putBack =
        keptOver({KeptChange::Kind::PuttingBackOriginal, 0, "109E", false});
    const KeptManifest putBackUndone =
        keptOver({KeptChange::Kind::PuttingBackOriginal, 0, "109E", true});
    struct Case {
        KeptSetsOfPlane sets;
        const char* previousText;
        bool originalEnabled;
        bool previousEnabled;
    };
    const Case cases[] = {
        {{}, "Undo the latest change", false, false},
        {{installed(37), installed(37)}, "Undo the installation of skin 37", true, true},
        {{installed(37), installed(5)}, "Undo the installation of skin 5", true, true},
        {{installed(37), std::nullopt}, "Undo the latest change", true, false},
        {{std::nullopt, installed(-12)}, "Undo the installation of skin -12", false, true},
        {{installed(37), putBack, true},
         "Undo putting back the original Bf 109E-4 skin",
         false,
         true},
        {{installed(37), putBackUndone},
         "Redo putting back the original Bf 109E-4 skin",
         true,
         true},
        {{installed(37), installed(37, true)}, "Redo the installation of skin 37", true, true},
        // Sets read from their files (their manifest could not be read).
        {{installed(37), installed(0)}, "Undo the latest change", true, true},
        {{installed(37), installed(0, true)}, "Redo the latest change", true, true},
        {{installed(37), installed(50, false, "190A")},
         "Undo the installation of skin 50 for plane 190A",
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.previousText);
        const RestoreMenuModel menu = restoreMenuFor(c.sets, "Bf 109E-4", "109E");
        EXPECT_EQ(menu[0].text, "Put back the original Bf 109E-4 skin");
        EXPECT_EQ(menu[0].enabled, c.originalEnabled);
        EXPECT_EQ(menu[0].set, KeptSet::Original);
        EXPECT_EQ(menu[1].text, c.previousText);
        EXPECT_EQ(menu[1].enabled, c.previousEnabled);
        EXPECT_EQ(menu[1].set, KeptSet::Previous);
    }
}

} // namespace
} // namespace ptl::test
