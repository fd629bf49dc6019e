// SPDX-License-Identifier: GPL-3.0-or-later
// Combo1: only a choice from the list chooses a plane, by mouse or by the
// arrow keys; typed text chooses nothing, even when it names an entry.
#include "edition/Editions.h"
#include "selection/qt/SelectionFixture.h"

namespace ptl::test {
namespace {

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

    GameFolder game;
    Program program{currentEdition};
};

void typeIntoList(QComboBox* list, const char* text, Qt::Key ending)
{
    list->setFocus();
    list->lineEdit()->clear();
    QTest::keyClicks(list->lineEdit(), text);
    QTest::keyClick(list->lineEdit(), ending);
}

TEST_F(PlaneList, TypedTextMatchingAnEntryChoosesNothingAndGoIsGuarded)
{
    // Qt's editable list would choose an entry whose text was typed exactly
    // as soon as editing ends.
    for (const char* text : {"bf 109e-4", "Bf 109E-4"}) {
        for (Qt::Key ending : {Qt::Key_Tab, Qt::Key_Return}) {
            SCOPED_TRACE(std::string(text) + (ending == Qt::Key_Tab ? " Tab" : " Enter"));
            typeIntoList(program.combo1(), text, ending);
            EXPECT_EQ(program.combo1()->count(), 30) << "nothing inserted";
            EXPECT_EQ(program.combo1()->currentIndex(), -1);
            EXPECT_TRUE(program.state.planeName.empty());
            EXPECT_TRUE(program.state.planeCode.empty());
            program.pressGo();
            EXPECT_TRUE(program.desktop.messages.empty());
            EXPECT_EQ(program.windows.galleryWindow(), nullptr);
            EXPECT_FALSE(program.label2()->isVisible());
        }
    }
}

TEST_F(PlaneList, TypedTextKeepsTheEntryChosenBefore)
{
    program.chooseWithMouse(planeIndex("Spitfire IXC"));
    typeIntoList(program.combo1(), "Bf 109E-4", Qt::Key_Tab);
    EXPECT_EQ(program.state.planeName, "Spitfire IXC");
    EXPECT_EQ(program.state.planeCode, "SP09");

    program.pressGo(); // searches the plane chosen last, which has no skins
    ASSERT_EQ(program.desktop.messages.size(), 1U);
    EXPECT_EQ(program.desktop.messages[0].text, "Sorry, no skins for this plane!...");
}

TEST_F(PlaneList, ArrowKeysChooseEntries)
{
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
    EXPECT_EQ(program.state.skinCount, 2);
    EXPECT_NE(program.windows.galleryWindow(), nullptr);
}

TEST_F(PlaneList, TheKeyboardMovesFromTheListToGoToCancel)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_TRUE(focus == program.combo1() || program.combo1()->isAncestorOf(focus));
    QTest::keyClick(focus, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), program.go());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), program.cancel());
}

} // namespace
} // namespace ptl::test
