// SPDX-License-Identifier: GPL-3.0-or-later
// The program without a mouse: real key events on the real windows, from the
// plane list to an installed skin, the focus where a page button leaves it,
// the focus marks, the right-click menu from the keyboard and Escape in a box.
#include "edition/Editions.h"
#include "gallery/qt/GalleryWidgets.h"
#include "gallery/qt/GalleryWindow.h"
#include "selection/qt/SelectionFixture.h"
#include "state/qt/QtDesktop.h"

#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

namespace ptl::test {
namespace {

QWidget* focus()
{
    return QApplication::focusWidget();
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    ASSERT_NE(focus(), nullptr);
    QTest::keyClick(focus(), key, modifiers);
}

void activate(QWidget* window)
{
    ASSERT_NE(window, nullptr);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// What the keyboard menu showed: its entries and the active one.
struct MenuSeen {
    bool shown = false;
    int entries = 0;
    int active = -1;
    QPoint at;
};

// Opens the gallery's menu by a key and closes it with Escape.
MenuSeen menuByKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    MenuSeen seen;
    QTimer::singleShot(100, [&seen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            return;
        }
        seen.shown = true;
        seen.entries = static_cast<int>(menu->actions().size());
        seen.active = static_cast<int>(menu->actions().indexOf(menu->activeAction()));
        seen.at = menu->pos();
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    QWidget* target = focus();
    QTest::keyClick(target, key, modifiers);
    // The Menu key reaches a window as the key and then a keyboard context
    // menu event, which the platform (the X11 and Windows plugins) adds; a
    // key click of QTest goes around the platform, so it is added here.
    if (key == Qt::Key_Menu && !seen.shown) {
        QContextMenuEvent event(QContextMenuEvent::Keyboard, target->rect().center(),
                                target->mapToGlobal(target->rect().center()));
        QApplication::sendEvent(target, &event);
    }
    return seen;
}

class KeyboardOnly : public ::testing::TestWithParam<const EditionProfile*> {};

TEST_P(KeyboardOnly, ChoosesAPlanePagesSelectsAndInstallsASkin)
{
    GameFolder game;
    game.addSkins(1, 25, "109E"); // two pages: the gallery opens on page 1
    game.writeStoreFile("23_P109E01.tpc", "skin 23");
    Program program(*GetParam());
    program.load();
    activate(program.window());
    ASSERT_TRUE(focus() == program.combo1() || program.combo1()->isAncestorOf(focus()));
    EXPECT_TRUE(program.window()->testAttribute(Qt::WA_KeyboardFocusChange)) << "focus shown";

    for (int k = 0; k <= planeIndex("Bf 109E-4"); ++k) {
        press(Qt::Key_Down);
    }
    EXPECT_EQ(program.state.planeName, "Bf 109E-4");
    press(Qt::Key_Tab);
    ASSERT_EQ(focus(), program.go());
    press(Qt::Key_Return);

    GalleryWindow* gallery = program.windows.galleryWindow();
    ASSERT_NE(gallery, nullptr);
    activate(gallery);
    EXPECT_TRUE(gallery->testAttribute(Qt::WA_KeyboardFocusChange));
    EXPECT_EQ(focus(), gallery->command1(1)) << "Load to EAW is disabled: Cancel comes first";
    press(Qt::Key_Tab);
    ASSERT_EQ(focus(), gallery->command1(2));
    press(Qt::Key_Return); // Next Page: the last page, Next Page disabled
    EXPECT_EQ(program.state.pageStart.value(), 20);
    EXPECT_EQ(focus(), gallery->command1(3)) << "not Exit";

    // Previous Page, Exit, Print Page, then the thumbnails of the last page.
    for (QWidget* expected :
         {static_cast<QWidget*>(gallery->command1(4)), static_cast<QWidget*>(gallery->command1(5)),
          static_cast<QWidget*>(gallery->image1(0))}) {
        press(Qt::Key_Tab);
        EXPECT_EQ(focus(), expected);
    }
    press(Qt::Key_Right);
    press(Qt::Key_Right);
    ASSERT_EQ(focus(), gallery->image1(2));
    press(Qt::Key_Down); // no row below: stays
    EXPECT_EQ(focus(), gallery->image1(2));
    press(Qt::Key_Space);
    EXPECT_EQ(program.state.selectedSkin, 23);
    EXPECT_TRUE(gallery->shape1()->isVisible());
    ASSERT_TRUE(gallery->command1(0)->isEnabled());

    // Cells 3 and 4, then around to Load to EAW.
    for (int k = 0; k < 3; ++k) {
        press(Qt::Key_Tab);
    }
    ASSERT_EQ(focus(), gallery->command1(0));
    press(Qt::Key_Return);
    EXPECT_EQ(game.folder().read("P109E01.tpc"), "skin 23");
    EXPECT_TRUE(program.desktop.messages.empty());

    // Shift+F10 and the Menu key open the right-click menu at the focus, its
    // first entry (now the kept original) active.
    for (const auto& [key, modifiers] :
         {std::pair{Qt::Key_F10, Qt::ShiftModifier}, std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
        SCOPED_TRACE(key);
        const MenuSeen seen = menuByKey(key, modifiers);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.entries, 3); // the original, undo, redo
        EXPECT_EQ(seen.active, 0);
        const QRect button(gallery->command1(0)->mapToGlobal(QPoint(0, 0)),
                           gallery->command1(0)->size());
        EXPECT_TRUE(button.contains(seen.at)) << "at the focused control";
        EXPECT_EQ(focus(), gallery->command1(0));
    }
    EXPECT_EQ(game.folder().read("P109E01.tpc"), "skin 23") << "Escape chose nothing";
}

INSTANTIATE_TEST_SUITE_P(BothEditions, KeyboardOnly,
                         ::testing::Values(&currentEdition, &earlierEdition), [](const auto& info) {
                             return std::string(info.param->version.fileName);
                         });

// Where the focus goes when the page button that has it becomes disabled:
// to the other page button, never to Exit.
TEST(KeyboardFocus, APageButtonDisabledUnderTheFocusHandsItToTheOtherOne)
{
    GameFolder game;
    game.addSkins(1, 41, "109E"); // three pages: opens on page 2, both enabled
    Program program(currentEdition);
    program.load();
    program.chooseWithMouse(planeIndex("Bf 109E-4"));
    program.pressGo();
    GalleryWindow* gallery = program.windows.galleryWindow();
    ASSERT_NE(gallery, nullptr);
    activate(gallery);
    gallery->command1(3)->setFocus(Qt::TabFocusReason);

    const struct {
        int pageStartAfter;
        int focusAfter;
    } presses[] = {{0, 2},   // Previous Page to page 1: disabled, Next Page takes over
                   {20, 2},  // Next Page to page 2: nothing disabled
                   {40, 3},  // Next Page to page 3, the last: Previous Page takes over
                   {20, 3}}; // Previous Page to page 2
    for (const auto& step : presses) {
        press(Qt::Key_Return);
        EXPECT_EQ(program.state.pageStart.value(), step.pageStartAfter);
        EXPECT_EQ(focus(), gallery->command1(step.focusAfter)) << step.pageStartAfter;
    }
}

// The focus marks: a button's focus is seen from the start, and a focused
// thumbnail shows a line of its own inside its border, black and white,
// which the yellow frame around a selected cell neither hides nor resembles.
TEST(KeyboardFocus, FocusIsSeenOnButtonsAndThumbnails)
{
    GameFolder game;
    game.addSkins(1, 3, "109E");
    Program program(currentEdition);
    program.load();
    program.chooseWithMouse(planeIndex("Bf 109E-4"));
    program.pressGo();
    GalleryWindow* gallery = program.windows.galleryWindow();
    ASSERT_NE(gallery, nullptr);
    activate(gallery);
    ASSERT_EQ(focus(), gallery->command1(1));
    const QImage cancelFocused = gallery->command1(1)->grab().toImage();
    gallery->command1(5)->setFocus(Qt::TabFocusReason);
    EXPECT_NE(gallery->command1(1)->grab().toImage(), cancelFocused) << "no focus mark on Cancel";

    ThumbnailCell* cell = static_cast<ThumbnailCell*>(gallery->image1(1));
    // As the window shows the cell, with the frame drawn over it.
    const auto shown = [&] { return gallery->grab(cell->geometry()).toImage(); };
    const QImage unfocused = shown();
    press(Qt::Key_Tab);
    press(Qt::Key_Right);
    ASSERT_EQ(focus(), cell);
    press(Qt::Key_Return);
    EXPECT_EQ(program.state.selectedSkin, 2);
    ASSERT_TRUE(gallery->shape1()->isVisible());
    const QImage focused = shown();
    const int inset = qRound(ThumbnailCell::focusInset * focused.devicePixelRatio());
    const int length = focused.width() - 2 * inset;
    // The top line of the mark: the row near the inset with the most black
    // and white, where the unfocused cell shows one plain colour.
    int bestBlack = 0;
    int bestWhite = 0;
    for (int y = inset - 2; y <= inset + 2; ++y) {
        int black = 0;
        int white = 0;
        for (int x = inset; x < focused.width() - inset; ++x) {
            const QColor shown = focused.pixelColor(x, y);
            black += shown.lightness() < 40;
            white += shown.lightness() > 215;
            EXPECT_FALSE(shown.red() > 200 && shown.green() > 200 && shown.blue() < 80)
                << "yellow at " << x << "," << y;
        }
        if (black + white > bestBlack + bestWhite) {
            bestBlack = black;
            bestWhite = white;
        }
    }
    // Qt's dashes: four line widths of black, two of white.
    EXPECT_GT(bestBlack, length / 3);
    EXPECT_GT(bestWhite, length / 8);
    const QColor plain = unfocused.pixelColor(inset, inset);
    EXPECT_GT(plain.lightness(), 40);
    EXPECT_LT(plain.lightness(), 215);
}

TEST(KeyboardMessageBox, EscapeClosesTheBoxAsItsOkButtonDoes)
{
    QtDesktop desktop;
    bool escapeIsOk = false;
    QString title;
    QTimer::singleShot(100, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        title = box->windowTitle();
        QTest::keyClick(box, Qt::Key_Escape);
        escapeIsOk = box->clickedButton() == box->button(QMessageBox::Ok);
    });
    // Should Escape not close it, the test ends it rather than hang.
    QTimer::singleShot(5000, [] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            box->close();
        }
    });
    QElapsedTimer shown;
    shown.start();
    desktop.showMessage({"No skin is chosen.", MessageIcon::Information, "PtL31"});
    EXPECT_LT(shown.elapsed(), 4000) << "Escape did not close the box";
    EXPECT_EQ(title, "PtL31");
    EXPECT_TRUE(escapeIsOk);
    EXPECT_FALSE(desktop.endRequested());
}

} // namespace
} // namespace ptl::test
