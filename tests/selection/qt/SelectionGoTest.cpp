// SPDX-License-Identifier: GPL-3.0-or-later
// GO and Cancel of the selection window, driven through the real widgets.
#include "edition/Editions.h"
#include "selection/qt/SelectionFixture.h"

#include <functional>

namespace ptl::test {
namespace {

std::string title(const EditionProfile& profile)
{
    return std::string(profile.messageTitle);
}

TEST(SelectionGo, BeforeAnyChoiceOnlyFocusesTheList)
{
    GameFolder game;
    // The store isn't empty, so the missing gallery comes from the missing choice and not from a
    // lack of skins.
    game.addSkin(1, "BB17");
    Program program(currentEdition);
    program.load();
    // Moves the focus away from the list, so that finding it there afterwards shows that GO put it
    // back.
    program.cancel()->setFocus();

    program.pressGo();

    EXPECT_TRUE(program.desktop.messages.empty());
    EXPECT_EQ(program.windows.galleryWindow(), nullptr);
    EXPECT_FALSE(program.label2()->isVisible());
    EXPECT_EQ(program.state.skinCount, 0);
    EXPECT_TRUE(program.combo1()->hasFocus() || QApplication::focusWidget() == program.combo1() ||
                program.combo1()->isAncestorOf(QApplication::focusWidget()));
}

TEST(SelectionGo, AFruitlessSearchWarnsAndReturnsToTheIdleLook)
{
    for (const EditionProfile* profile : {&currentEdition, &earlierEdition}) {
        SCOPED_TRACE(std::string(profile->windowCaption));
        ThreeSkinsLoaded loaded(*profile);
        Program& program = loaded.program;
        bool busyLookDuringBox = false;
        bool defaultPointerDuringBox = false;
        // Runs while the message box is up. The look at that moment is gone once pressGo returns,
        // so it is recorded here and checked below.
        program.desktop.whileShown = [&](const MessageRequest&) {
            busyLookDuringBox = program.label2()->isVisible();
            defaultPointerDuringBox = program.window()->cursor().shape() == Qt::ArrowCursor;
        };
        // The three skins carry 109E, so a search for SP09 completes with no match.
        program.chooseWithMouse(planeIndex("Spitfire IXC"));
        EXPECT_EQ(program.state.planeName, "Spitfire IXC");
        EXPECT_EQ(chosenPlaneCode(program.windows), "SP09");

        program.pressGo();

        ASSERT_EQ(program.desktop.messages.size(), 1U);
        EXPECT_EQ(program.desktop.messages[0],
                  (MessageRequest{"Sorry, no skins for this plane!...", MessageIcon::Warning,
                                  title(*profile)}));
        EXPECT_TRUE(busyLookDuringBox) << "\"Wait, searching...\" stays up until the box closes";
        // The two parts of the busy look end at different times: the pointer is back to the arrow
        // while the label still shows.
        EXPECT_TRUE(defaultPointerDuringBox);
        EXPECT_FALSE(program.label2()->isVisible());
        EXPECT_EQ(program.window()->cursor().shape(), Qt::ArrowCursor);
        EXPECT_TRUE(program.window()->isVisible());
        EXPECT_EQ(program.windows.galleryWindow(), nullptr);
    }
}

// The search holds the window's thread, so nothing is painted while it
// runs: "Wait, searching..." and the busy pointer must reach the screen
// before it starts, not only once GO is over.
TEST(SelectionGo, TheBusyLookIsPaintedBeforeTheSearchRuns)
{
    ThreeSkinsLoaded loaded(currentEdition);
    Program& program = loaded.program;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(program.window()));
    program.chooseWithMouse(planeIndex("Spitfire IXC"));
    // A marker for "not searched yet": the fruitless search sets skinCount to 0, so a paint that
    // still sees 17 came before its end.
    constexpr int beforeTheSearch = 17;
    program.state.skinCount = beforeTheSearch;

    // Sees the label's events before the label does. Returning false passes them on, so watching
    // doesn't keep the label from being painted.
    struct PaintWatch : QObject {
        std::function<void()> onPaint;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                onPaint();
            }
            return false;
        }
    } watch;
    bool paintedBusyBeforeTheSearch = false;
    watch.onPaint = [&] {
        // Once true it stays true; later paints, with the count at 0 or the arrow pointer back,
        // can't undo it.
        paintedBusyBeforeTheSearch =
            paintedBusyBeforeTheSearch || (program.state.skinCount == beforeTheSearch &&
                                           program.window()->cursor().shape() == Qt::WaitCursor);
    };
    program.label2()->installEventFilter(&watch);
    bool paintedBeforeTheBox = false;
    program.desktop.whileShown = [&](const MessageRequest&) {
        // Copied when the box appears, so a paint that comes only after the search doesn't count.
        paintedBeforeTheBox = paintedBusyBeforeTheSearch;
    };

    program.pressGo();

    // The marker is gone, which shows that the search did run.
    EXPECT_EQ(program.state.skinCount, 0);
    ASSERT_EQ(program.desktop.messages.size(), 1U);
    EXPECT_TRUE(paintedBeforeTheBox);
    program.label2()->removeEventFilter(&watch);
}

// A number of matching skins for one edition and the warning it must bring.
struct ManySkinsCase {
    const EditionProfile* profile;
    int found;
    std::string warning; // empty: no box
};

class SelectionGoManySkins : public ::testing::TestWithParam<ManySkinsCase> {};

TEST_P(SelectionGoManySkins, WarnsOnlyAboveTheEditionsLimitAndOpensTheGalleryEitherWay)
{
    const ManySkinsCase& c = GetParam();
    GameFolder game;
    game.addSkin(1, "P51D");
    // Skin 1 belongs to another plane and the matches start at 2, so the highest skin number is
    // one more than the matches. With 401 found it is 402, and the warning must say 401.
    game.addSkins(2, c.found, "109G");
    Program program(*c.profile);
    program.load();
    program.chooseWithMouse(planeIndex("Bf 109G-6"));
    bool labelUpDuringBox = false;
    program.desktop.whileShown = [&](const MessageRequest&) {
        labelUpDuringBox = program.label2()->isVisible();
    };

    program.pressGo();

    // skinCount keeps the full number of matches even above what the gallery can show: 401, not
    // 400.
    EXPECT_EQ(program.state.skinCount, c.found);
    if (!c.warning.empty()) {
        ASSERT_EQ(program.desktop.messages.size(), 1U);
        EXPECT_EQ(program.desktop.messages[0],
                  (MessageRequest{c.warning, MessageIcon::Warning, title(*c.profile)}));
        EXPECT_TRUE(labelUpDuringBox);
    } else {
        EXPECT_TRUE(program.desktop.messages.empty());
    }
    ASSERT_NE(program.windows.galleryWindow(), nullptr);
    EXPECT_EQ(program.windows.selectionWindow(), nullptr) << "the gallery unloads the selection";
    // Opening the gallery takes the selection window away, which must not be mistaken for the user
    // closing the program.
    EXPECT_EQ(program.desktop.endRequests, 0);
}

// Each edition is tried at its limit and one above it: 400 and 401, 200 and 201.
INSTANTIATE_TEST_SUITE_P(
    Limits, SelectionGoManySkins,
    ::testing::Values(
        ManySkinsCase{&currentEdition, 400, ""},
        ManySkinsCase{&currentEdition, 401,
                      "There are 401 skins for this plane!!\nJust the first 400 can be shown."},
        ManySkinsCase{&earlierEdition, 200, ""},
        ManySkinsCase{&earlierEdition, 201,
                      "There are 201 skins for this plane!!\nJust the first 200 can be shown."}),
    [](const auto& info) {
        // Gives names such as Current400 and Earlier201; gtest needs them to be unique within the
        // suite.
        return std::string(info.param.profile == &currentEdition ? "Current" : "Earlier") +
               std::to_string(info.param.found);
    });

TEST(SelectionGo, ADamagedDescriptorIsNamedAndTheWindowReturnsToIdle)
{
    GameFolder game;
    game.addSkin(1, "109E");
    // The fourth field is missing. Skin 1 matches before it, so the search stops with a match
    // already found.
    game.writeStoreFile("2.dat", "\"only\",\"three\",\"fields\"");
    game.addSkin(3, "109E");
    Program program(currentEdition);
    program.load();
    program.chooseWithMouse(planeIndex("Bf 109E-4"));
    // Differs from what this store can yield, so a count written by the stopped search would show.
    program.state.skinCount = 17;

    program.pressGo();

    ASSERT_EQ(program.desktop.messages.size(), 1U);
    const MessageRequest& box = program.desktop.messages[0];
    EXPECT_EQ(box.icon, MessageIcon::Information);
    EXPECT_EQ(box.title, "PtL31");
    // rfind with position 0 looks at the start alone, so this checks that the text begins with the
    // descriptor's name.
    EXPECT_EQ(box.text.rfind("Skin descriptor 2.dat ", 0), 0U) << box.text;
    EXPECT_NE(box.text.find("damaged"), std::string::npos) << box.text;
    EXPECT_EQ(program.state.skinCount, 17) << "a stopped search keeps the count";
    EXPECT_FALSE(program.label2()->isVisible());
    EXPECT_EQ(program.window()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(program.windows.galleryWindow(), nullptr);

    // Once repaired, GO searches again.
    game.addSkin(2, "109E");
    // The plane is still chosen, and lastSkinNumber from the load already covers 2.dat, so GO
    // needs no new choice and no reload. The one message counted below is the earlier box.
    program.pressGo();
    EXPECT_EQ(program.desktop.messages.size(), 1U);
    EXPECT_EQ(program.state.skinCount, 3);
    EXPECT_NE(program.windows.galleryWindow(), nullptr);
}

TEST(SelectionGo, EarlierEditionReportsAMissingDescriptorByNumberAndReturnsToIdle)
{
    ThreeSkinsLoaded loaded(earlierEdition);
    Program& program = loaded.program;
    ASSERT_EQ(program.state.lastSkinNumber, 3);
    program.chooseWithMouse(planeIndex("Bf 109E-4"));
    // This has to follow the load: the scan must have counted 2.dat for the search to miss it.
    loaded.game.removeStoreFile("2.dat"); // gone after the load counted it

    program.pressGo();

    ASSERT_EQ(program.desktop.messages.size(), 1U);
    // This edition's box gives the error number and its description, without naming the descriptor
    // as the current edition's does.
    EXPECT_EQ(program.desktop.messages[0],
              (MessageRequest{"Error 53:\r\n" + describeFailure(failure::fileNotFound),
                              MessageIcon::Information, "Ploupe1"}));
    EXPECT_FALSE(program.label2()->isVisible());
    EXPECT_EQ(program.window()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(program.windows.galleryWindow(), nullptr);
    EXPECT_EQ(program.state.skinCount, 0);
}

TEST(SelectionCancel, EndsTheProgramAndSoDoesTheTitleBar)
{
    GameFolder game;
    {
        Program program(currentEdition);
        program.load();
        QTest::mouseClick(program.cancel(), Qt::LeftButton);
        // The recording desktop just counts requests to end, so the test can go on. Each block has
        // a Program of its own and starts from zero.
        EXPECT_EQ(program.desktop.endRequests, 1);
        EXPECT_TRUE(program.desktop.messages.empty());
    }
    {
        Program program(currentEdition);
        program.load();
        program.window()->close();
        EXPECT_EQ(program.desktop.endRequests, 1);
    }
    {
        // Unloaded by the program (the gallery's load) is not the user closing it.
        Program program(currentEdition);
        program.load();
        program.windows.unloadSelectionWindow();
        // Carries out the pending deletion first, so that a request to end raised while the window
        // is destroyed would be counted too.
        Program::collectUnloaded();
        EXPECT_EQ(program.desktop.endRequests, 0);
    }
}

} // namespace
} // namespace ptl::test

namespace ptl::test {
namespace {

// Enter and Space press the focused button; Return in the plane list
// presses GO, as in a dialog.
TEST(SelectionKeyboard, EnterAndSpacePressTheFocusedButtonAndReturnInTheListIsGo)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(key);
        GameFolder game;
        game.addSkins(1, 3, "SP09");
        Program program(currentEdition);
        program.load();
        program.chooseWithMouse(planeIndex("Spitfire IXC"));
        program.combo1()->setFocus();
        QTest::keyClick(program.combo1(), Qt::Key_Return);
        ASSERT_NE(program.windows.galleryWindow(), nullptr);
        program.windows.unloadGallery();
        Program::collectUnloaded();

        program.load();
        program.go()->setFocus();
        QTest::keyClick(program.go(), key);
        ASSERT_NE(program.windows.galleryWindow(), nullptr);
        EXPECT_EQ(program.state.skinCount, 3);
        program.windows.unloadGallery();
        Program::collectUnloaded();

        program.load();
        program.cancel()->setFocus();
        QTest::keyClick(program.cancel(), key);
        EXPECT_EQ(program.desktop.endRequests, 1);
    }
}

} // namespace
} // namespace ptl::test
