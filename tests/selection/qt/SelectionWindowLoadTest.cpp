// SPDX-License-Identifier: GPL-3.0-or-later
// Form_Load of the selection window: what is on screen after it, for a sound
// installation and for the faults it meets.
#include "edition/Editions.h"
#include "selection/qt/SelectionFixture.h"

#include "platform/os/FaultInjection.h"

#include <QGuiApplication>
#include <QScreen>

namespace ptl::test {
namespace {

// Compared whole with the box's text, so line breaks and punctuation count.
const std::string incorrectInstallation = "Incorrect Installation!\n"
                                          "Paintloupe folder is not under EAW folder!\n"
                                          "Please check ReadMe.txt.";

// Row k of the list and planeCodes[k] must name the same plane, so both are checked against the
// same row of basePlaneTable. An ASSERT_ in here leaves only this function: the calling test goes
// on after it.
void expectFreshList(const Program& program)
{
    QComboBox* list = program.combo1();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 30);
    for (int k = 0; k < 30; ++k) {
        EXPECT_EQ(list->itemText(k).toStdString(),
                  basePlaneTable[static_cast<std::size_t>(k)].displayText);
        EXPECT_EQ(program.state.planeCodes[static_cast<std::size_t>(k)],
                  basePlaneTable[static_cast<std::size_t>(k)].code);
    }
    // No row is current, yet the prompt shows, so the text does not come from a selected entry.
    EXPECT_EQ(list->currentIndex(), -1);
    EXPECT_EQ(list->currentText(), QStringLiteral("Base Plane"));
}

// The parameter is a pointer, and each TEST_P below runs once for each profile listed in the
// instantiation.
class SelectionLoad : public ::testing::TestWithParam<const EditionProfile*> {};

TEST_P(SelectionLoad, ShowsTheCentredWindowWithTheFullPlaneList)
{
    GameFolder game;
    game.addSkin(3, "109E");
    game.writeStoreFile("12_LoadBf109.dat", "x");
    Program program(*GetParam());
    program.load();

    SelectionWindow* window = program.window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle().toStdString(), GetParam()->windowCaption);
    EXPECT_TRUE(program.desktop.messages.empty());
    expectFreshList(program);
    EXPECT_FALSE(program.label2()->isVisible());
    EXPECT_EQ(program.state.gameDir, game.folder().text());
    EXPECT_EQ(program.state.skinDir, game.folder().text() + "\\Addons\\Flugze~1\\");

    // Centred from the outer size: the frame's centre is the screen's.
    const QRect screen = window->screen()->geometry();
    const QRect outer = window->frameGeometry();
    // QRect::center() works in whole pixels, so one pixel of difference is allowed. On a screen
    // 801 wide the centre is 400; a frame 300 wide placed at 250 ends at 549 and has its centre at
    // 399.
    EXPECT_LE(std::abs(outer.center().x() - screen.center().x()), 1);
    EXPECT_LE(std::abs(outer.center().y() - screen.center().y()), 1);
}

TEST_P(SelectionLoad, WithoutEawIniStopsAfterTheScanWithTheStopBoxAndAnEmptyList)
{
    GameFolder game;
    game.removeGameFile("eaw.ini");
    game.addSkins(1, 4, "109E");
    Program program(*GetParam());
    // Starts as false, so the test also fails if the hook below never runs.
    bool visibleDuringBox = false;
    // Only a look taken while the box is up can tell that the window was shown before it; the
    // visibility check after load() says nothing about the order.
    program.desktop.whileShown = [&](const MessageRequest&) {
        visibleDuringBox = program.window() != nullptr && program.window()->isVisible();
    };
    program.load();

    // An ASSERT_, because messages[0] is read next and must exist.
    ASSERT_EQ(program.desktop.messages.size(), 1U);
    EXPECT_EQ(program.desktop.messages[0], (MessageRequest{incorrectInstallation, MessageIcon::Stop,
                                                           std::string(GetParam()->messageTitle)}));
    EXPECT_TRUE(visibleDuringBox);
    EXPECT_EQ(program.state.lastSkinNumber, 4) << "the store is scanned before the check";
    EXPECT_EQ(program.combo1()->count(), 0);
    EXPECT_EQ(program.combo1()->currentText(), QStringLiteral("Base Plane"));
    // The codes are left unfilled along with the list, so neither holds planes without the other.
    EXPECT_TRUE(program.state.planeCodes[0].empty());
    EXPECT_TRUE(program.window()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Editions, SelectionLoad,
                         ::testing::Values(&currentEdition, &earlierEdition), [](const auto& info) {
                             // Test names must be unique within a suite, and this one tells only
                             // two profiles apart: a further profile needs a name of its own here.
                             return info.param == &currentEdition ? "Current" : "Earlier";
                         });

TEST(SelectionLoadFaults, AnEawIniThatCannotBeOpenedIsStillAnInstallation)
{
    GameFolder game;
    platform::ScopedFaults faults;
    // The file is there but opening it fails, unlike the removed file in the test above. No stop
    // box may follow, so being present is enough. The fault must be armed before load().
    faults.arm(platform::FaultPoint::OpenForRead, "eaw.ini",
               makeFailure(failure::permissionDenied));
    Program program(currentEdition);
    program.load();

    EXPECT_TRUE(program.desktop.messages.empty());
    expectFreshList(program);
}

TEST(SelectionLoadFaults, ANameTooLargeForASkinNumberDoesNotStopTheLoad)
{
    GameFolder game;
    // 40000 does not fit a signed 16-bit number, whose top is 32767. The expected last number is
    // 5, so this name is passed over while the other file still counts.
    game.writeStoreFile("40000.dat", "x");
    game.writeStoreFile("5.dat", "x");
    Program program(currentEdition);
    program.load();

    EXPECT_TRUE(program.desktop.messages.empty());
    EXPECT_EQ(program.state.lastSkinNumber, 5);
    expectFreshList(program);
}

TEST(SelectionReload, GivesThirtyEntriesAgainAndKeepsTheEarlierChoice)
{
    for (const EditionProfile* profile : {&currentEdition, &earlierEdition}) {
        SCOPED_TRACE(std::string(profile->windowCaption));
        ThreeSkinsLoaded loaded(*profile);
        // One Program lives through both loads, since the state it carries from the first to the
        // second is what this test is about.
        Program& program = loaded.program;
        program.chooseWithMouse(planeIndex("Bf 109E-4"));
        program.pressGo();
        // The steps below close this window, so without it the test ends here, before the next
        // profile gets its turn.
        ASSERT_NE(program.windows.galleryWindow(), nullptr);
        EXPECT_EQ(program.windows.selectionWindow(), nullptr);
        Program::collectUnloaded();

        // The gallery's Cancel: a fresh selection window.
        loaded.game.addSkin(4, "109E");
        program.windows.unloadGallery();
        program.load();
        expectFreshList(program);
        // The new list has no current row, but the state still holds the plane chosen before the
        // reload. The two differ on purpose, and the second GO relies on the state.
        EXPECT_EQ(program.state.planeName, "Bf 109E-4");
        EXPECT_EQ(chosenPlaneCode(program.windows), "109E");
        // The skin with number 4 was added after the first load, so this value shows that the
        // store was scanned again.
        EXPECT_EQ(program.state.lastSkinNumber, 4);

        // GO without touching the list searches for that plane again.
        program.pressGo();
        EXPECT_TRUE(program.desktop.messages.empty());
        // The count includes the skin added between the loads, so the search did not reuse its
        // earlier result.
        EXPECT_EQ(program.state.skinCount, 4);
        EXPECT_NE(program.windows.galleryWindow(), nullptr);
    }
}

} // namespace
} // namespace ptl::test
