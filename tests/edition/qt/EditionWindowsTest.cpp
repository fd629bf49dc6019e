// SPDX-License-Identifier: GPL-3.0-or-later
// The windows of both editions on the same game folders, one test body per
// behaviour and a row per edition where they differ.
#include "edition/Editions.h"
#include "selection/qt/SelectionFixture.h"

#include <optional>

namespace ptl::test {
namespace {

const char* name(const EditionProfile& profile)
{
    return &profile == &currentEdition ? "PtL31" : "PaintloupeC";
}

// The box a stopped search shows: the error number in one edition, the
// descriptor's name (the text's start) in the other.
void expectSearchStopBox(const MessageRequest& box, const EditionProfile& profile, int errorNumber,
                         const std::string& descriptorReportStart)
{
    EXPECT_EQ(box.icon, MessageIcon::Information);
    EXPECT_EQ(box.title, profile.messageTitle);
    if (profile.searchStopReport == SearchStopReport::ErrorNumberBox) {
        EXPECT_EQ(box.text,
                  "Error " + std::to_string(errorNumber) + ":\r\n" + describeFailure(errorNumber));
    } else {
        EXPECT_EQ(box.text.rfind(descriptorReportStart, 0), 0U) << box.text;
    }
}

TEST(EditionWindows, CaptionsOfBothWindowsAndTheTitleOfEveryBox)
{
    struct Row {
        const EditionProfile* profile;
        const char* caption;
        const char* boxTitle;
    };
    for (const Row& row : {Row{&currentEdition, "Paintloupe 3.1", "PtL31"},
                           Row{&earlierEdition, "Paintloupe", "Ploupe1"}}) {
        SCOPED_TRACE(name(*row.profile));
        GameFolder game;
        game.addSkins(1, 2, "109E");
        Program program(*row.profile);
        program.load();
        EXPECT_EQ(program.window()->windowTitle(), row.caption);

        program.chooseWithMouse(planeIndex("Spitfire IXC"));
        program.pressGo();
        ASSERT_EQ(program.desktop.messages.size(), 1U);
        EXPECT_EQ(program.desktop.messages[0].title, row.boxTitle);

        program.chooseWithMouse(planeIndex("Bf 109E-4"));
        program.pressGo();
        ASSERT_NE(program.windows.galleryWindow(), nullptr);
        EXPECT_EQ(program.windows.galleryWindow()->windowTitle(), row.caption);
        EXPECT_EQ(program.windows.galleryWindow()->objectName(), "PtL3B");
    }
}

// A descriptor of the counted run removed after the window was loaded: the
// earlier edition fails on it at every GO, whatever plane is chosen; the
// current edition passes over it.
TEST(EditionWindows, DescriptorRemovedAfterTheLoad)
{
    const std::string missingFileBox = "Error 53:\r\n" + describeFailure(failure::fileNotFound);
    for (const EditionProfile* profile : {&currentEdition, &earlierEdition}) {
        SCOPED_TRACE(name(*profile));
        const bool stops = profile->missingDescriptorStopsSearch;
        GameFolder game;
        game.addSkins(1, 3, "109E");
        game.addSkins(4, 2, "SP09");
        Program program(*profile);
        program.load();
        ASSERT_EQ(program.state.lastSkinNumber, 5);
        game.removeStoreFile("2.dat");

        for (const char* plane : {"Bf 109E-4", "Spitfire IXC", "Bf 109E-4"}) {
            SCOPED_TRACE(plane);
            program.desktop.messages.clear();
            program.chooseWithMouse(planeIndex(plane));
            program.pressGo();
            if (!stops) {
                EXPECT_TRUE(program.desktop.messages.empty());
                ASSERT_NE(program.windows.galleryWindow(), nullptr);
                EXPECT_EQ(program.state.skinCount, 2) << "1.dat and 3.dat";
                break; // the gallery has taken over
            }
            ASSERT_EQ(program.desktop.messages.size(), 1U) << "the error box and no other";
            EXPECT_EQ(program.desktop.messages[0],
                      (MessageRequest{missingFileBox, MessageIcon::Information, "Ploupe1"}));
            EXPECT_EQ(program.windows.galleryWindow(), nullptr);
            // Mended: back to the idle look, ready for the next GO.
            EXPECT_FALSE(program.label2()->isVisible());
            EXPECT_EQ(program.window()->cursor().shape(), Qt::ArrowCursor);
            EXPECT_EQ(program.state.skinCount, 0);
        }
    }
}

// A damaged descriptor stops the search in both editions; each reports it
// in its own box, and the window goes back to its idle look.
TEST(EditionWindows, DamagedDescriptorStopsTheSearchWithTheEditionsBox)
{
    struct Damage {
        const char* what;
        const char* descriptor;
        int number;
    };
    const Damage damages[] = {
        {"three fields", "\"Skin\",\"Author\",\"Plane:    109E\"\r\n", failure::inputPastEnd},
        {"a short plane field", "\"Skin\",\"Author\",\"109E\",\"Name: x\"\r\n",
         failure::invalidArgument},
    };
    for (const Damage& damage : damages) {
        for (const EditionProfile* profile : {&currentEdition, &earlierEdition}) {
            SCOPED_TRACE(std::string(damage.what) + ", " + name(*profile));
            GameFolder game;
            game.addSkin(1, "109E");
            game.writeStoreFile("2.dat", damage.descriptor);
            game.addSkin(3, "109E");
            Program program(*profile);
            program.load();
            program.chooseWithMouse(planeIndex("Bf 109E-4"));

            program.pressGo();

            ASSERT_EQ(program.desktop.messages.size(), 1U);
            expectSearchStopBox(program.desktop.messages[0], *profile, damage.number,
                                "Skin descriptor 2.dat is damaged");
            EXPECT_EQ(program.windows.galleryWindow(), nullptr);
            EXPECT_FALSE(program.label2()->isVisible());
            EXPECT_EQ(program.window()->cursor().shape(), Qt::ArrowCursor);
        }
    }
}

// The result tables hold matchEntries skins: that many open the gallery
// (after the warning), one more stops the search with the edition's box.
TEST(EditionWindows, FullResultTablesOpenTheGalleryAndOneMoreStopsTheSearch)
{
    for (const EditionProfile* profile : {&currentEdition, &earlierEdition}) {
        SCOPED_TRACE(name(*profile));
        const int limit = profile->matchEntries;
        GameFolder game;
        game.addSkins(1, limit + 1, "109E");
        game.removeStoreFile(std::to_string(limit + 1) + ".dat");
        Program program(*profile);
        program.load();
        ASSERT_EQ(program.state.lastSkinNumber, limit);

        program.chooseWithMouse(planeIndex("Bf 109E-4"));
        program.pressGo();
        ASSERT_EQ(program.desktop.messages.size(), 1U);
        EXPECT_EQ(program.desktop.messages[0].text, "There are " + std::to_string(limit) +
                                                        " skins for this plane!!\n" +
                                                        std::string(profile->warnLastLine));
        EXPECT_EQ(program.state.skinCount, limit);
        ASSERT_NE(program.windows.galleryWindow(), nullptr);

        // The gallery's Cancel, one more match in the store, and GO again.
        program.windows.unloadGallery();
        game.addSkin(limit + 1, "109E");
        program.load();
        program.desktop.messages.clear();
        program.pressGo();
        ASSERT_EQ(program.desktop.messages.size(), 1U);
        expectSearchStopBox(program.desktop.messages[0], *profile, failure::subscriptOutOfRange,
                            "Skin descriptor " + std::to_string(limit + 1) + ".dat ");
        EXPECT_EQ(program.windows.galleryWindow(), nullptr);
        EXPECT_EQ(program.state.skinCount, limit) << "a stopped search keeps the count";
        EXPECT_FALSE(program.label2()->isVisible());
    }
}

} // namespace
} // namespace ptl::test
