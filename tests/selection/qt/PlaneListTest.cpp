// SPDX-License-Identifier: GPL-3.0-or-later
// Combo1: a choice from the list chooses a plane, by mouse or by the arrow
// keys; typed text chooses the plane it names at GO or Return, never by
// Qt's own matching, and text that names no plane is refused.
#include "edition/Editions.h"
#include "selection/qt/SelectionFixture.h"

namespace ptl::test {
namespace {

// Starts each test with two skins of code 109E and the focus on the list. Keyboard focus takes
// effect only in an active window, so SetUp waits for activation before it sets the focus.
class PlaneList : public ::testing::Test {
protected:
    void SetUp() override
    {
        game.addSkins(1, 2, "109E");
        program.load();
        program.window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(program.window()));
        program.combo1()->setFocus();
    }

    // Declared before program because its constructor changes the current directory to the game's
    // program folder; it is also destroyed after program.
    GameFolder game;
    Program program{currentEdition};
};

// Replaces the list's text key by key and ends editing with the given key, the moment at which an
// editable list would take up a matching entry.
void typeIntoList(QComboBox* list, const char* text, Qt::Key ending)
{
    list->setFocus();
    list->lineEdit()->clear();
    QTest::keyClicks(list->lineEdit(), text);
    QTest::keyClick(list->lineEdit(), ending);
}

TEST_F(PlaneList, TypedTextNamingAnEntryChoosesItAtReturnOrGo)
{
    for (const char* text : {"bf 109e-4", " Bf 109E-4 "}) {
        for (Qt::Key ending : {Qt::Key_Tab, Qt::Key_Return}) {
            SCOPED_TRACE(std::string(text) + (ending == Qt::Key_Tab ? " Tab, GO" : " Return"));
            Program fresh(currentEdition); // nothing chosen before
            fresh.load();
            typeIntoList(fresh.combo1(), text, ending);
            if (ending == Qt::Key_Tab) {
                EXPECT_EQ(fresh.combo1()->count(), 30) << "nothing inserted";
                EXPECT_TRUE(fresh.state.planeName.empty()) << "Tab chooses nothing yet";
                fresh.pressGo();
            }
            EXPECT_EQ(fresh.state.planeName, "Bf 109E-4");
            EXPECT_EQ(fresh.state.planeCode, "109E");
            EXPECT_TRUE(fresh.desktop.messages.empty());
            ASSERT_NE(fresh.windows.galleryWindow(), nullptr);
            EXPECT_EQ(fresh.state.skinCount, 2);
            fresh.windows.unloadGallery();
        }
    }
}

TEST_F(PlaneList, TypedTextNamingNoPlaneIsRefusedWhateverWasChosenBefore)
{
    program.chooseWithMouse(planeIndex("Spitfire IXC"));
    typeIntoList(program.combo1(), "Typhoon IX", Qt::Key_Return);
    ASSERT_EQ(program.desktop.messages.size(), 1U);
    EXPECT_EQ(program.desktop.messages[0].text,
              "Typhoon IX is not one of the base planes. Choose one from the list.");
    EXPECT_EQ(program.desktop.messages[0].title, "PtL31");
    EXPECT_EQ(program.windows.galleryWindow(), nullptr);
    EXPECT_FALSE(program.label2()->isVisible());
    EXPECT_EQ(program.combo1()->currentText(), "Typhoon IX") << "the field keeps the text";

    // The plane chosen before is searched once its name is back in the field.
    typeIntoList(program.combo1(), "Spitfire IXC", Qt::Key_Tab);
    program.pressGo(); // no skins for it
    ASSERT_EQ(program.desktop.messages.size(), 2U);
    EXPECT_EQ(program.desktop.messages[1].text, "Sorry, no skins for this plane!...");
}

TEST_F(PlaneList, ArrowKeysChooseEntries)
{
    // From no choice, Down goes to entry 0, and three more to entry 3. Each key press changes the
    // state at once, without Enter.
    QTest::keyClick(program.combo1(), Qt::Key_Down);
    EXPECT_EQ(program.state.planeName, "B17 F");
    EXPECT_EQ(program.state.planeCode, "BB17");
    for (int k = 0; k < 3; ++k) {
        QTest::keyClick(program.combo1(), Qt::Key_Down);
    }
    EXPECT_EQ(program.state.planeName, "Bf 109E-4");
    QTest::keyClick(program.combo1(), Qt::Key_Down);
    EXPECT_EQ(program.state.planeName, "Bf 109G-6");
    EXPECT_EQ(program.state.planeCode, "109G");
    QTest::keyClick(program.combo1(), Qt::Key_Up);
    EXPECT_EQ(program.state.planeName, "Bf 109E-4");
    EXPECT_EQ(program.state.planeCode, "109E");

    program.pressGo();
    EXPECT_TRUE(program.desktop.messages.empty());
    // These are the two 109E skins from SetUp, so the search used the plane reached last by the
    // arrow keys.
    EXPECT_EQ(program.state.skinCount, 2);
    EXPECT_NE(program.windows.galleryWindow(), nullptr);
}

TEST_F(PlaneList, TheKeyboardMovesFromTheListToGoToCancel)
{
    QWidget* focus = QApplication::focusWidget();
    // The list is editable, so the focus may be on the line edit inside it rather than on the list
    // itself.
    ASSERT_TRUE(focus == program.combo1() || program.combo1()->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), program.go());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), program.cancel());
}

} // namespace
} // namespace ptl::test
