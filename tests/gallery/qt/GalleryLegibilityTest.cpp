// SPDX-License-Identifier: GPL-3.0-or-later
// The gallery as a player reads and drives it: captions legible to their
// 27 characters, names written on Windows, the frame never over a button,
// and the keyboard on the buttons.
#include "GalleryGuiFixture.h"

#include "form/Twips.h"
#include "gallery/qt/GalleryWidgets.h"

#include <QApplication>
#include <QKeyEvent>

namespace ptl::test {
namespace {

int px(int twips)
{
    return twipsToPixels(twips);
}

TEST_F(GalleryGui, TypicalCaptionsFitTheirCellAndWiderOnesEndInAnEllipsis)
{
    result(5);
    // The widest caption of the demo game and other typical ones of 27.
    state.skinNames[0] = "No. 303 Sqn, Winter camo";
    state.skinNames[1] = "JG 2 Yellow nose";
    state.skinNames[2] = "JG 26 Schlageter Galland";
    state.skinNames[3] = "No. 609 Sqn, Ace's mount";
    state.skinNames[4] = "WWWWWWWWWWWWWWWWWWWWWWWWWWW";
    GalleryWindow& g = open();
    for (int k = 0; k < 4; ++k) {
        const CaptionLabel* caption = g.label1(k);
        SCOPED_TRACE(caption->text().toStdString());
        EXPECT_LE(caption->fontMetrics().horizontalAdvance(caption->text()),
                  caption->textArea().width());
        EXPECT_TRUE(caption->contentsRect().contains(caption->textArea()));
        EXPECT_EQ(caption->drawnText(), caption->text());
    }
    EXPECT_EQ(g.label1(0)->text(), "101 - No. 303 Sqn, Winter c");
    // Too wide even so: the label holds the cut caption, the screen shows
    // whole letters and an ellipsis.
    const CaptionLabel* wide = g.label1(4);
    EXPECT_EQ(wide->text(), QString("105 - ") + QString(21, QLatin1Char('W')));
    EXPECT_TRUE(wide->drawnText().endsWith(QChar(0x2026)));
    EXPECT_LE(wide->fontMetrics().horizontalAdvance(wide->drawnText()), wide->textArea().width());
}

TEST_F(GalleryGui, NamesWrittenOnWindowsShowTheirLetters)
{
    result(2);
    state.skinNames[0] = "Galland\x92s \x96 \xE9t\xE9 \x80";
    state.skinNames[1] = "Red\r\nNose";
    GalleryWindow& g = open();
    EXPECT_EQ(g.label1(0)->text(),
              QString::fromUtf8("101 - Galland\u2019s \u2013 \u00E9t\u00E9 \u20AC"));
    EXPECT_FALSE(g.label1(0)->text().contains(QChar::ReplacementCharacter));
    EXPECT_EQ(g.label1(1)->text(), "102 - Red  Nose");
    EXPECT_EQ(state.skinCaptions[0], "101 - Galland\x92s \x96 \xE9t\xE9 \x80");
}

TEST_F(GalleryGui, TheFrameLiesAboveTheThumbnailsAndBelowTheButtons)
{
    result(21);
    GalleryWindow& g = open();
    QTest::mouseClick(g.image1(7), Qt::LeftButton); // row 2, column 3
    ASSERT_TRUE(g.shape1()->isVisible());
    const QImage shown = g.grab().toImage();
    // The frame's line, yellow over the thumbnail's edge.
    const QPoint onLine = g.image1(7)->geometry().topLeft() + QPoint(0, 20);
    EXPECT_TRUE(near(shown.pixelColor(onLine), QColor(255, 255, 0)))
        << shown.pixelColor(onLine).name().toStdString();
    click(g.command1(2)); // the last page, one row: the skin is not on it
    ASSERT_EQ(g.form().height, 3200);
    EXPECT_TRUE(g.shape1()->isHidden()) << "no frame left over the buttons";
    click(g.command1(3));
    EXPECT_TRUE(g.shape1()->isVisible());
    EXPECT_EQ(g.shape1()->pos(), QPoint(px(4320 - 3), px(2340 - 3)));

    const QObjectList stack = g.children();
    const auto depth = [&](const QObject* child) { return stack.indexOf(child); };
    for (int k = 0; k < 20; ++k) {
        EXPECT_GT(depth(g.shape1()), depth(g.image1(k)));
        EXPECT_GT(depth(g.shape1()), depth(g.label1(k)));
    }
    for (int j = 0; j < 6; ++j) {
        EXPECT_LT(depth(g.shape1()), depth(g.command1(j)));
    }
}

TEST_F(GalleryGui, EnterAndSpacePressTheFocusedButton)
{
    result(41); // opens on page 2 of 3
    GalleryWindow& g = open();
    const struct {
        int button;
        Qt::Key key;
        int pageStartAfter;
    } presses[] = {{2, Qt::Key_Return, 40},
                   {3, Qt::Key_Space, 20},
                   {3, Qt::Key_Enter, 0},
                   {2, Qt::Key_Space, 20}};
    for (const auto& press : presses) {
        SCOPED_TRACE(press.key);
        g.command1(press.button)->setFocus();
        QTest::keyClick(g.command1(press.button), press.key,
                        press.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(state.pageStart.value(), press.pageStartAfter);
    }
    g.command1(4)->setFocus();
    QTest::keyClick(g.command1(4), Qt::Key_Return);
    EXPECT_EQ(desktop.endRequests, 1);
}

TEST_F(GalleryGui, TabMovesThroughTheEnabledButtonsInIndexOrder)
{
    result(41); // page 2 of 3: every button but Load to EAW enabled
    GalleryWindow& g = open();
    g.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
    g.command1(1)->setFocus();
    for (int j = 2; j < 6; ++j) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), g.command1(j)) << j;
    }
}

} // namespace
} // namespace ptl::test
