// SPDX-License-Identifier: GPL-3.0-or-later
// The program without a mouse: real key events on the real windows, from the
// plane list to an installed skin, the focus where a page button leaves it,
// the focus marks, the right-click menu from the keyboard and Escape in a box.
#include "edition/Editions.h"
#include "form/qt/FormButton.h"
#include "gallery/qt/GalleryWidgets.h"
#include "gallery/qt/GalleryWindow.h"
#include "selection/qt/SelectionFixture.h"
#include "state/qt/QtDesktop.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include <optional>
#include <vector>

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

// Tab from the focus `count` times (Shift+Tab for a negative count),
// noting each control the focus lands on.
std::vector<QWidget*> tabs(int count)
{
    std::vector<QWidget*> seen;
    for (int k = 0; k < std::abs(count); ++k) {
        QTest::keyClick(focus(), count > 0 ? Qt::Key_Tab : Qt::Key_Backtab,
                        count > 0 ? Qt::NoModifier : Qt::ShiftModifier);
        seen.push_back(focus());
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
    QWidget* list = focus();
    // The list, GO, Cancel and around; back the other way.
    EXPECT_EQ(tabs(3), (std::vector<QWidget*>{program.go(), program.cancel(), list}));
    EXPECT_EQ(tabs(-3), (std::vector<QWidget*>{program.cancel(), program.go(), list}));

    for (int k = 0; k <= planeIndex("Bf 109E-4"); ++k) {
        press(Qt::Key_Down);
    }
    EXPECT_EQ(program.state.planeName, "Bf 109E-4");
    press(Qt::Key_Return); // in the list: GO

    GalleryWindow* gallery = program.windows.galleryWindow();
    ASSERT_NE(gallery, nullptr);
    activate(gallery);
    EXPECT_TRUE(gallery->testAttribute(Qt::WA_KeyboardFocusChange));
    EXPECT_EQ(focus(), gallery->image1(0)) << "the thumbnails have the focus, not Cancel";
    const auto button = [&](int j) { return static_cast<QWidget*>(gallery->command1(j)); };
    // The grid is one stop: after it the enabled buttons, then the grid.
    EXPECT_EQ(tabs(5), (std::vector<QWidget*>{button(1), button(2), button(4), button(5),
                                              gallery->image1(0)}));
    EXPECT_EQ(tabs(-2), (std::vector<QWidget*>{button(5), button(4)}));
    EXPECT_EQ(tabs(2), (std::vector<QWidget*>{button(5), gallery->image1(0)}));

    // Inside the grid: the arrows, End, Home; Tab leaves it from any cell
    // and comes back to the same one.
    const struct {
        Qt::Key key;
        int cell;
    } moves[] = {{Qt::Key_Right, 1}, {Qt::Key_Right, 2}, {Qt::Key_Down, 7},  {Qt::Key_End, 19},
                 {Qt::Key_Home, 0},  {Qt::Key_Down, 5},  {Qt::Key_Left, 5},  {Qt::Key_Up, 0},
                 {Qt::Key_Down, 5},  {Qt::Key_Right, 6}, {Qt::Key_Right, 7}, {Qt::Key_Up, 2}};
    for (const auto& move : moves) {
        press(move.key);
        EXPECT_EQ(focus(), gallery->image1(move.cell)) << move.key;
    }
    EXPECT_EQ(tabs(2), (std::vector<QWidget*>{button(1), button(2)}));
    EXPECT_EQ(tabs(-2), (std::vector<QWidget*>{button(1), gallery->image1(2)}));
    press(Qt::Key_Space);
    EXPECT_EQ(program.state.selectedSkin, 3);
    EXPECT_TRUE(gallery->shape1()->isVisible());
    ASSERT_TRUE(gallery->command1(0)->isEnabled());
    EXPECT_EQ(tabs(1), (std::vector<QWidget*>{button(0)})) << "Load to EAW, now enabled";

    EXPECT_EQ(tabs(2), (std::vector<QWidget*>{button(1), button(2)}));
    press(Qt::Key_Return); // Next Page: the last page, Next Page disabled
    EXPECT_EQ(program.state.pageStart.value(), 20);
    EXPECT_EQ(focus(), button(3)) << "not Exit";
    EXPECT_TRUE(gallery->shape1()->isHidden()) << "skin 3 is not on this page";

    // Previous Page, Exit, Print Page, then the grid, where it was left.
    EXPECT_EQ(tabs(3), (std::vector<QWidget*>{button(4), button(5), gallery->image1(2)}));
    press(Qt::Key_End);
    EXPECT_EQ(focus(), gallery->image1(4)) << "one row shown";
    press(Qt::Key_Down); // no row below: stays
    EXPECT_EQ(focus(), gallery->image1(4));
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    ASSERT_EQ(focus(), gallery->image1(2));
    press(Qt::Key_Return);
    EXPECT_EQ(program.state.selectedSkin, 23);
    EXPECT_TRUE(gallery->shape1()->isVisible());

    EXPECT_EQ(tabs(1), (std::vector<QWidget*>{button(0)}));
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
        const QRect area(gallery->command1(0)->mapToGlobal(QPoint(0, 0)),
                         gallery->command1(0)->size());
        EXPECT_TRUE(area.contains(seen.at)) << "at the focused control";
        EXPECT_EQ(focus(), gallery->command1(0));
    }
    EXPECT_EQ(game.folder().read("P109E01.tpc"), "skin 23") << "Escape chose nothing";

    // Escape in the gallery is Cancel, from a button and from the grid.
    for (const bool fromGrid : {false, true}) {
        SCOPED_TRACE(fromGrid ? "from the grid" : "from Load to EAW");
        if (fromGrid) {
            press(Qt::Key_Return); // GO again from the list
            gallery = program.windows.galleryWindow();
            ASSERT_NE(gallery, nullptr);
            activate(gallery);
            ASSERT_EQ(focus(), gallery->image1(0));
        }
        press(Qt::Key_Escape);
        Program::collectUnloaded();
        EXPECT_EQ(program.windows.galleryWindow(), nullptr);
        ASSERT_NE(program.window(), nullptr) << "the selection window is back";
        activate(program.window());
        EXPECT_TRUE(focus() == program.combo1() || program.combo1()->isAncestorOf(focus()));
        EXPECT_EQ(program.desktop.endRequests, 0);
    }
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

// The line of a focus mark drawn `inset` logical pixels inside a grab: the
// row near the inset with the most black and the most white pixels, which
// a plain surface, light or dark, does not have both of.
struct MarkSeen {
    int black = 0;
    int white = 0;
    int length = 0;
};

MarkSeen markLine(const QImage& image, int logicalInset)
{
    const int inset = qRound(logicalInset * image.devicePixelRatio());
    MarkSeen best;
    best.length = image.width() - 2 * inset;
    for (int y = inset - 2; y <= inset + 2; ++y) {
        int black = 0;
        int white = 0;
        for (int x = inset; x < image.width() - inset; ++x) {
            const QColor shown = image.pixelColor(x, y);
            black += shown.lightness() < 40;
            white += shown.lightness() > 215;
        }
        if (std::min(black, white) > std::min(best.black, best.white)) {
            best.black = black;
            best.white = white;
        }
    }
    return best;
}

// Fusion with a dark palette, as a dark desktop theme gives it, for the
// life of the object.
class DarkPalette {
public:
    DarkPalette() : style_(QApplication::style()->name()), palette_(QApplication::palette())
    {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(45, 45, 48));
        dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
        dark.setColor(QPalette::Button, QColor(60, 60, 64));
        dark.setColor(QPalette::ButtonText, QColor(235, 235, 235));
        dark.setColor(QPalette::Highlight, QColor(60, 110, 200));
        QApplication::setPalette(dark);
    }
    ~DarkPalette()
    {
        QApplication::setPalette(palette_);
        QApplication::setStyle(QStyleFactory::create(style_));
    }
    DarkPalette(const DarkPalette&) = delete;
    DarkPalette& operator=(const DarkPalette&) = delete;

private:
    QString style_;
    QPalette palette_;
};

// The focus marks: a focused button shows a dashed black-and-white line
// inside its edge, under the default and a dark palette, which the
// unfocused button lacks; a focused thumbnail shows a line of its own
// inside its border, which the yellow frame around a selected cell neither
// hides nor resembles.
TEST(KeyboardFocus, FocusIsSeenOnButtonsAndThumbnails)
{
    GameFolder game;
    game.addSkins(1, 3, "109E");
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark palette" : "default palette");
        std::optional<DarkPalette> theme;
        if (dark) {
            theme.emplace();
        }
        Program program(currentEdition);
        program.load();
        program.chooseWithMouse(planeIndex("Bf 109E-4"));
        program.pressGo();
        GalleryWindow* gallery = program.windows.galleryWindow();
        ASSERT_NE(gallery, nullptr);
        activate(gallery);
        ASSERT_EQ(focus(), gallery->image1(0));
        for (int j : {1, 4, 5}) {
            SCOPED_TRACE(j);
            QPushButton* button = gallery->command1(j);
            const MarkSeen unfocused = markLine(button->grab().toImage(), FormButton::focusInset);
            button->setFocus(Qt::TabFocusReason);
            const MarkSeen focused = markLine(button->grab().toImage(), FormButton::focusInset);
            // Qt's dashes: four line widths of black, two of white.
            EXPECT_GT(focused.black, focused.length / 3);
            EXPECT_GT(focused.white, focused.length / 8);
            EXPECT_LT(std::min(unfocused.black, unfocused.white), focused.length / 10);
        }
    }

    Program program(currentEdition);
    program.load();
    program.chooseWithMouse(planeIndex("Bf 109E-4"));
    program.pressGo();
    GalleryWindow* gallery = program.windows.galleryWindow();
    ASSERT_NE(gallery, nullptr);
    activate(gallery);
    ThumbnailCell* cell = static_cast<ThumbnailCell*>(gallery->image1(1));
    // As the window shows the cell, with the frame drawn over it.
    const auto shown = [&] { return gallery->grab(cell->geometry()).toImage(); };
    gallery->command1(5)->setFocus(Qt::TabFocusReason);
    const QImage unfocused = shown();
    press(Qt::Key_Tab);
    press(Qt::Key_Right);
    ASSERT_EQ(focus(), cell);
    press(Qt::Key_Return);
    EXPECT_EQ(program.state.selectedSkin, 2);
    ASSERT_TRUE(gallery->shape1()->isVisible());
    const QImage focused = shown();
    const int inset = qRound(ThumbnailCell::focusInset * focused.devicePixelRatio());
    for (int y = inset - 2; y <= inset + 2; ++y) {
        for (int x = inset; x < focused.width() - inset; ++x) {
            const QColor seen = focused.pixelColor(x, y);
            EXPECT_FALSE(seen.red() > 200 && seen.green() > 200 && seen.blue() < 80)
                << "yellow at " << x << "," << y;
        }
    }
    const MarkSeen mark = markLine(focused, ThumbnailCell::focusInset);
    EXPECT_GT(mark.black, mark.length / 3);
    EXPECT_GT(mark.white, mark.length / 8);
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
