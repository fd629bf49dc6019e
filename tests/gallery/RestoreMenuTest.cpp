// SPDX-License-Identifier: GPL-3.0-or-later
// The right-click menu's entries follow what the plane has kept.
#include "gallery/RestoreMenu.h"

#include <gtest/gtest.h>

namespace ptl::test {
namespace {

KeptManifest keptOver(KeptChange change)
{
    return {std::move(change), "12-22-2026", {{"P190A01.tpc", 0644}}, {}};
}

HistoryStep step(KeptManifest manifest)
{
    return {1, {}, std::move(manifest), {}};
}

HistoryStep installed(std::int16_t skin, std::string plane = "190A")
{
    return step(keptOver({KeptChange::Kind::Installation, skin, std::move(plane), false}));
}

// Another plane's installation that deleted (kept) or wrote (made) this
// plane's Load file.
HistoryStep byOtherPlane(bool deleted, std::string byName)
{
    KeptManifest manifest{{KeptChange::Kind::Installation, 1, "109E", false}, "12-22-2026", {}, {}};
    if (deleted) {
        manifest.kept.push_back({"Load190A.dat", 0644});
    } else {
        manifest.made.push_back("Load190A.dat");
    }
    manifest.byName = std::move(byName);
    return step(std::move(manifest));
}

TEST(RestoreMenu, EntriesNameTheStepsTheyWalkAndAreDisabledWhenThereIsNothingToDo)
{
    const HistoryStep putBack =
        step(keptOver({KeptChange::Kind::PuttingBackOriginal, 0, "190A", false}));
    const HistoryStep damaged{3, {}, std::nullopt, "The kept step x is damaged."};
    struct Case {
        KeptSetsOfPlane sets;
        const char* undoText;
        const char* redoText;
        bool originalEnabled;
    };
    const Case cases[] = {
        {{std::nullopt, std::nullopt, std::nullopt},
         "Undo the latest change",
         "Redo the latest undone change",
         false},
        {{keptOver({}), installed(37), std::nullopt},
         "Undo the installation of skin 37",
         "Redo the latest undone change",
         true},
        {{keptOver({}), installed(37), installed(5)},
         "Undo the installation of skin 37",
         "Redo the installation of skin 5",
         true},
        {{std::nullopt, std::nullopt, installed(-12)},
         "Undo the latest change",
         "Redo the installation of skin -12",
         false},
        {{keptOver({}), putBack, std::nullopt, true},
         "Undo putting back the original Fw 190A-8 skin",
         "Redo the latest undone change",
         false},
        {{keptOver({}), installed(37), putBack},
         "Undo the installation of skin 37",
         "Redo putting back the original Fw 190A-8 skin",
         true},
        // Another plane's installation, named by the plane's name or its code.
        {{keptOver({}), byOtherPlane(true, "Bf 109E-4"), byOtherPlane(false, "Bf 109E-4")},
         "Undo the deletion of Load190A.dat by the Bf 109E-4's skin 1",
         "Redo the deletion of Load190A.dat by the Bf 109E-4's skin 1",
         true},
        {{keptOver({}), byOtherPlane(false, ""), byOtherPlane(true, "")},
         "Undo the change of Load190A.dat by skin 1 for plane 109E",
         "Redo the change of Load190A.dat by skin 1 for plane 109E",
         true},
        // A set read from its files (its manifest could not be read), a
        // damaged step: offered, and choosing them says what is wrong.
        {{keptOver({}), installed(0), damaged},
         "Undo the latest change",
         "Redo the latest change",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.undoText);
        const RestoreMenuModel menu = restoreMenuFor(c.sets, "Fw 190A-8", "190A");
        EXPECT_EQ(menu[0].text, "Put back the original Fw 190A-8 skin");
        EXPECT_EQ(menu[0].enabled, c.originalEnabled);
        EXPECT_EQ(menu[0].choice, RestoreChoice::Original);
        EXPECT_EQ(menu[1].text, c.undoText);
        EXPECT_EQ(menu[1].enabled, c.sets.undo.has_value());
        EXPECT_EQ(menu[1].choice, RestoreChoice::Undo);
        EXPECT_EQ(menu[2].text, c.redoText);
        EXPECT_EQ(menu[2].enabled, c.sets.redo.has_value());
        EXPECT_EQ(menu[2].choice, RestoreChoice::Redo);
    }
}

} // namespace
} // namespace ptl::test
