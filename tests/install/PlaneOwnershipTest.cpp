// SPDX-License-Identifier: GPL-3.0-or-later
// Which plane a game file belongs to, by the names an installation's
// deletions match: a skin of one plane that carries another plane's file
// changes that plane's history, never its own.
#include "FolderSnapshot.h"
#include "GameFolderFixture.h"
#include "gallery/RestoreMenu.h"
#include "install/GamePlaneCodes.h"
#include "install/KeptHistory.h"
#include "install/SkinRestore.h"
#include "selection/BasePlaneTable.h"

#include <gtest/gtest.h>

#include <string>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

TEST(PlaneOwnership, AFileBelongsToThePlaneWhoseDeletionsMatchItsName)
{
    const struct {
        const char* name;
        const char* changedFor;
        const char* owner;
    } cases[] = {
        {"P190A01.tpc", "109E", "190A"},
        {"p190a01.TPC", "109E", "190A"},
        {"P190A.3dz", "109E", "190A"},
        {"vcg_190A.dat", "109E", "190A"},
        {"VCG_190A_b.dat", "109E", "190A"},
        {"Load190A.dat", "109E", "190A"},
        {"LOAD190A.DAT", "109E", "190A"},
        {"PSP0901.tpc", "190A", "SP09"},
        {"P109E01.tpc", "109E", "109E"},
        {"Load109E.dat", "109E", "109E"},
        // No known plane's deletions match these: the changed plane's.
        {"Cockpit.tpc", "190A", "190A"},
        {"Map109E.tpc", "190A", "190A"},
        {"LoadXXXX.dat", "109E", "109E"},
        {"Load190A_b.dat", "109E", "109E"},
        {"VCG190A.dat", "109E", "109E"},
        {"P190A01.dat", "109E", "109E"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(planeOfFile(c.name, c.changedFor), c.owner) << c.name;
    }
    // Every plane of the selection's table, and no other.
    ASSERT_EQ(gamePlaneCodes.size(), basePlaneTable.size());
    for (std::size_t i = 0; i < basePlaneTable.size(); ++i) {
        const std::string code(basePlaneTable[i].code);
        EXPECT_EQ(gamePlaneCodes[i], basePlaneTable[i].code);
        EXPECT_EQ(planeOfFile("P" + code + "01.tpc", "XXXX"), code);
    }
}

// A Bf 109E-4 skin that carries a stray Fw 190A-8 file: the replaced file
// is kept in the Fw 190A-8's history, whose menu names the change, and each
// plane's undo puts back only its own files; in both editions.
TEST(PlaneOwnership, AStrayFileOfAnotherPlaneGoesIntoThatPlanesHistory)
{
    for (const EditionProfile* edition : {&currentEdition, &earlierEdition}) {
        SCOPED_TRACE(edition == &currentEdition ? "current edition" : "earlier edition");
        GameFolderFixture f(*edition);
        f.state.programDir = platform::native::textFromPath(f.game / "Paintloupe");
        f.state.planeName = "Bf 109E-4";
        f.gameFile("P109E01.tpc", "the Bf 109E-4's own tpc");
        f.gameFile("P190A01.tpc", "the Fw 190A-8's own tpc");
        f.storeFile("1_P109E01.tpc", "skin 1 tpc");
        f.storeFile("1_P190A01.tpc", "skin 1's stray Fw 190A-8 tpc");
        const auto gameFiles = [&f] {
            FolderSnapshot files = f.snapshot();
            std::erase_if(files, [](const auto& e) { return e.first.starts_with("Paintloupe"); });
            return files;
        };
        const FolderSnapshot before = gameFiles();

        ASSERT_FALSE(f.install(1).stopMessage);
        ASSERT_EQ(fileBytes(f.game / "P190A01.tpc"), "skin 1's stray Fw 190A-8 tpc");
        const fs::path kept = f.game / "Paintloupe/Kept";
        for (const HistoryStep& step : readHistory(kept / "109E")) {
            ASSERT_TRUE(step.manifest) << step.damage;
            EXPECT_FALSE(step.manifest->names("P190A01.tpc")) << step.folder;
        }
        const KeptSetsOfPlane fw190 = keptSetsOf(f.state, "190A");
        EXPECT_EQ(restoreMenuFor(fw190, "Fw 190A-8", "190A")[1].text,
                  "Undo the replacement of P190A01.tpc by the Bf 109E-4's skin 1");

        const InstallOutcome undone =
            restoreKeptSet(f.state, *edition, "190A", RestoreChoice::Undo);
        ASSERT_FALSE(undone.stopMessage) << *undone.stopMessage;
        EXPECT_EQ(fileBytes(f.game / "P190A01.tpc"), "the Fw 190A-8's own tpc");
        EXPECT_EQ(fileBytes(f.game / "P109E01.tpc"), "skin 1 tpc") << "the other plane's file";
        EXPECT_EQ(restoreMenuFor(keptSetsOf(f.state, "190A"), "Fw 190A-8", "190A")[2].text,
                  "Redo the change of P190A01.tpc by the Bf 109E-4's skin 1");

        ASSERT_FALSE(restoreKeptSet(f.state, *edition, "109E", RestoreChoice::Undo).stopMessage);
        EXPECT_EQ(gameFiles(), before);
    }
}

} // namespace
} // namespace ptl::test
