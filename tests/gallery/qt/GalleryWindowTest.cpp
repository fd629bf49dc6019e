// SPDX-License-Identifier: GPL-3.0-or-later
#include "GalleryGuiFixture.h"
#include "edition/Editions.h"

#include "form/Twips.h"
#include "gallery/qt/GalleryWidgets.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTextDocument>

#include <clocale>
#include <ctime>

namespace ptl::test {
namespace {

// Design measures are in twips. Sums are taken in twips and rounded once, as in px(8800 - 850),
// because px(8800) - px(850) could come out a pixel different.
int px(int twips)
{
    return twipsToPixels(twips);
}

TEST_F(GalleryGui, WidgetsFollowTheDesign)
{
    result(20);
    GalleryWindow& g = open();
    EXPECT_EQ(g.windowTitle(), "Paintloupe 3.1");
    EXPECT_EQ(g.palette().color(QPalette::Window), QColor(255, 192, 128));
    EXPECT_EQ(g.pos(), QPoint(0, 0));

    const char* captions[] = {"Load to EAW",    "Cancel", "Next Page",
                              " Previous Page", "Exit",   " Print Page"};
    for (int j = 0; j < 6; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(g.command1(j)->text(), captions[j]);
        EXPECT_TRUE(g.command1(j)->font().bold());
        EXPECT_DOUBLE_EQ(g.command1(j)->font().pointSizeF(), 8.25);
        // Buttons are 1500 wide and 1710 apart, so button 2 starts at 315 + 3420 = 3735 twips;
        // their row lies 850 above the outer height of 8800.
        EXPECT_EQ(g.command1(j)->geometry(),
                  QRect(px(315 + 1710 * j), px(8800 - 850), px(1500), px(350)));
    }
    for (QLabel* heading : {g.label2(), g.label3(), g.label4()}) {
        EXPECT_TRUE(heading->font().bold());
        EXPECT_DOUBLE_EQ(heading->font().pointSizeF(), 9.75);
        EXPECT_EQ(QFontInfo(heading->font()).family(), "Liberation Sans");
        EXPECT_EQ(heading->palette().color(QPalette::Window), QColor(255, 224, 192));
        EXPECT_EQ(heading->frameShape(), QFrame::Box);
        // Sized to its text, wider than the designed 705 twips for these texts.
        EXPECT_GE(heading->width(), heading->fontMetrics().horizontalAdvance(heading->text()));
    }
    EXPECT_EQ(g.label2()->pos(), QPoint(px(180), px(45)));
    EXPECT_EQ(g.label4()->pos(), QPoint(px(4410), px(45)));
    EXPECT_EQ(g.label3()->pos(), QPoint(px(8595), px(45)));
    EXPECT_EQ(g.label2()->text(), " Skins Based on: Bf 109E-4 ");
    EXPECT_EQ(g.label4()->text(), " Skins Found: 20 ");

    // Cell 7 is the third of the second row, with five cells to a row. Its caption starts at 3780,
    // 15 twips above the picture's lower edge at 2340 + 1455 = 3795, so the two borders overlap.
    EXPECT_EQ(g.image1(7)->geometry(), QRect(px(4320), px(2340), px(1995), px(1455)));
    EXPECT_EQ(g.label1(7)->geometry(), QRect(px(4320), px(3780), px(1995), px(330)));
    EXPECT_EQ(g.label1(7)->palette().color(QPalette::Window), Qt::white);
    EXPECT_EQ(g.label1(7)->frameShape(), QFrame::Box);
    EXPECT_EQ(g.label1(7)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_TRUE(g.shape1()->isHidden());
    EXPECT_TRUE(g.shape1()->testAttribute(Qt::WA_TransparentForMouseEvents));
    auto* frame = static_cast<SelectionFrame*>(g.shape1());
    EXPECT_EQ(frame->colour(), QColor(255, 255, 0));
    EXPECT_EQ(frame->lineWidth(), 4);
}

// One opening: cells before firstNoSkin show skins, cells from there up to firstHidden say "No
// Skin", and the rest are hidden. With 6 skins, cells 0 to 5 hold skins, 6 to 9 fill up the second
// row and 10 to 19 are hidden.
struct GuiOpening {
    int skins;
    int heightTwips;
    int firstHidden;
    int firstNoSkin;
    // Index in the result of the skin in cell 0: 20 when the second page is shown, which makes its
    // number 101 + 20 = 121.
    int firstSkin;
    bool next;
    bool previous;
};

class GalleryGuiOpening : public GalleryGui, public ::testing::WithParamInterface<GuiOpening> {};

TEST_P(GalleryGuiOpening, ShowsTheOpeningPage)
{
    const GuiOpening& o = GetParam();
    result(o.skins);
    GalleryWindow& g = open();
    // Outer sizes: the frame is part of them.
    EXPECT_EQ(g.frameGeometry().height(), px(o.heightTwips));
    EXPECT_EQ(g.frameGeometry().width(), px(10850));
    EXPECT_EQ(g.frameGeometry().topLeft(), QPoint(0, 0));
    EXPECT_FALSE(g.command1(0)->isEnabled());
    EXPECT_EQ(g.command1(2)->isEnabled(), o.next);
    EXPECT_EQ(g.command1(3)->isEnabled(), o.previous);
    // The buttons follow the height: they stand at 3200 - 850 = 2350 twips for one row and at 8910
    // - 850 = 8060 for several pages.
    for (int j = 0; j < 6; ++j) {
        EXPECT_TRUE(g.command1(j)->isVisible());
        EXPECT_EQ(g.command1(j)->y(), px(o.heightTwips - 850));
    }
    int lastCaptionBottom = 0;
    for (int k = 0; k < 20; ++k) {
        SCOPED_TRACE(k);
        const bool hidden = k >= o.firstHidden;
        EXPECT_EQ(g.image1(k)->isVisible(), !hidden);
        EXPECT_EQ(g.label1(k)->isVisible(), !hidden);
        if (!hidden) {
            lastCaptionBottom = std::max(lastCaptionBottom, g.label1(k)->geometry().bottom());
        }
        if (k < o.firstNoSkin) {
            const int number = 101 + o.firstSkin + k;
            EXPECT_EQ(g.label1(k)->text().toStdString(),
                      std::to_string(number) + " - Skin " + std::to_string(o.firstSkin + k));
            EXPECT_TRUE(near(shownColour(g.image1(k)), colourOfSkin(number)));
        } else if (!hidden) {
            EXPECT_EQ(g.label1(k)->text(), "No Skin");
            EXPECT_EQ(g.label1(k)->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
            EXPECT_TRUE(near(shownColour(g.image1(k)), noSkinColour));
            EXPECT_TRUE(g.image1(k)->toolTip().isEmpty());
        }
    }
    // The buttons move with the height, so they must clear the lowest visible caption and still
    // end inside the window.
    EXPECT_GT(g.command1(0)->y(), lastCaptionBottom);
    EXPECT_LE(g.command1(0)->geometry().bottom(), g.height());
}

// The counts sit on the edges: 5 and 6 part one row from two, 20 and 21 one page from two, 40 and
// 41 two pages from three. A result of several pages opens on the last page but one, so 41 skins
// start on page 2 with both paging buttons enabled.
INSTANTIATE_TEST_SUITE_P(SkinCounts, GalleryGuiOpening,
                         ::testing::Values(GuiOpening{1, 3200, 5, 1, 0, false, false},
                                           GuiOpening{5, 3200, 5, 5, 0, false, false},
                                           GuiOpening{6, 5200, 10, 6, 0, false, false},
                                           GuiOpening{20, 8800, 20, 20, 0, false, false},
                                           GuiOpening{21, 8910, 20, 20, 0, true, false},
                                           GuiOpening{40, 8910, 20, 20, 0, true, false},
                                           GuiOpening{41, 8910, 20, 20, 20, true, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.skins) + "Skins";
                         });

TEST_F(GalleryGui, PicturesAreDecodedToTheCellsDevicePixels)
{
    result(2);
    writeJpeg(store + "101.jpg", colourOfSkin(101), QSize(1024, 768));
    GalleryWindow& g = open();
    const QPixmap pixmap = g.image1(0)->pixmap();
    ASSERT_FALSE(pixmap.isNull());
    // The pixmap fills the label's area inside its border exactly, so the 1024 by 768 source was
    // reduced and not left for the label to clip.
    EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), g.image1(0)->contentsRect().size());
    EXPECT_TRUE(near(shownColour(g.image1(0)), colourOfSkin(101)));
}

TEST_F(GalleryGui, PagingWalkWithRealClicks)
{
    result(90);
    GalleryWindow& g = open();
    // 90 skins make five pages; the window opens on page 4, whose first index is 3 * 20 = 60.
    EXPECT_EQ(g.label1(0)->text(), "161 - Skin 60");
    click(g.command1(2));
    EXPECT_EQ(g.label1(0)->text(), "181 - Skin 80");
    EXPECT_TRUE(near(shownColour(g.image1(9)), colourOfSkin(190)));
    // Page 5 holds the last ten skins, indices 80 to 89, so the window shrinks to the height for
    // two rows.
    EXPECT_EQ(g.frameGeometry().height(), px(5200));
    EXPECT_FALSE(g.image1(10)->isVisible());
    EXPECT_FALSE(g.command1(2)->isEnabled());
    EXPECT_TRUE(g.command1(3)->isEnabled());
    // Walks back from page 5. Next Page is expected to stay disabled on pages 4 to 2 and to come
    // back on page 1, where Previous Page goes off.
    for (int page = 4; page >= 1; --page) {
        click(g.command1(3));
        EXPECT_EQ(g.label1(0)->text().toStdString(), std::to_string(101 + (page - 1) * 20) +
                                                         " - Skin " +
                                                         std::to_string((page - 1) * 20));
        EXPECT_EQ(g.frameGeometry().height(), px(8910));
        EXPECT_TRUE(g.image1(19)->isVisible());
        EXPECT_EQ(g.command1(2)->isEnabled(), page == 1) << page;
        EXPECT_EQ(g.command1(3)->isEnabled(), page != 1) << page;
    }
    EXPECT_EQ(state.pageNumber, 4);
    EXPECT_EQ(state.pageCount, 5);
}

TEST_F(GalleryGui, MissingPicturesLeaveTheCellAsItWas)
{
    result(3);
    QFile::remove(store + "102.jpg");
    // The temporary file object closes at once and leaves an empty 103.jpg: a file that is found
    // but cannot be decoded, beside 102.jpg, which is not found at all. Both must end at the
    // placeholder.
    QFile(store + "103.jpg").open(QIODevice::WriteOnly | QIODevice::Truncate); // not a picture
    GalleryWindow& g = open();
    EXPECT_TRUE(near(shownColour(g.image1(0)), colourOfSkin(101)));
    EXPECT_TRUE(near(shownColour(g.image1(1)), noPicColour));
    EXPECT_TRUE(near(shownColour(g.image1(2)), noPicColour));
    EXPECT_EQ(g.label1(1)->text(), "102 - Skin 1");
    EXPECT_FALSE(g.image1(1)->toolTip().isEmpty());
}

TEST_F(GalleryGui, MissingPlaceholderLeavesCellsEmpty)
{
    result(2);
    QFile::remove(store + "NoPic.jpg");
    QFile::remove(store + "102.jpg");
    GalleryWindow& g = open();
    EXPECT_TRUE(near(shownColour(g.image1(0)), colourOfSkin(101)));
    // A new window has no earlier picture to keep, so without the placeholder the cell stays
    // empty.
    EXPECT_TRUE(g.image1(1)->pixmap().isNull());
    EXPECT_EQ(g.label1(1)->text(), "102 - Skin 1");
}

// Gives the text a user would read. Qt shows a tool tip as rich text when it looks like markup, so
// the same test decides here how to parse it. An escaped name comes back literally; an unescaped
// one would lose its tags.
QString shownToolTip(const QWidget* widget)
{
    QTextDocument document;
    if (Qt::mightBeRichText(widget->toolTip())) {
        document.setHtml(widget->toolTip());
    } else {
        document.setPlainText(widget->toolTip());
    }
    return document.toPlainText();
}

TEST_F(GalleryGui, NamesAreShownLiterallyAndCaptionsCut)
{
    result(3);
    state.skinNames[0] = "<b>x</b> & <img src=y>";
    state.skinNames[1] = "A name long enough to be cut";
    GalleryWindow& g = open();
    EXPECT_EQ(g.label1(0)->textFormat(), Qt::PlainText);
    // The full caption has 28 characters, so the cut at 27 takes just the closing bracket; the
    // tool tip keeps it.
    EXPECT_EQ(g.label1(0)->text(), QString("101 - <b>x</b> & <img src=y>").left(27));
    EXPECT_EQ(shownToolTip(g.image1(0)), "101 - <b>x</b> & <img src=y>");
    EXPECT_EQ(g.label1(1)->text(), "102 - A name long enough to");
    EXPECT_EQ(g.label1(1)->text().size(), 27);
    EXPECT_EQ(shownToolTip(g.image1(1)), "102 - A name long enough to be cut");
    EXPECT_EQ(state.skinCaptions[1], "102 - A name long enough to be cut");
}

TEST_F(GalleryGui, DateIsMonthDayYearWhateverTheLocale)
{
    // A null argument only asks for the current locale. The answer is copied because a later
    // setlocale may overwrite it.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    result(1);
    GalleryWindow& g = open();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char expected[64];
    std::snprintf(expected, sizeof expected, " Date: %02d-%02d-%04d ", local.tm_mon + 1,
                  local.tm_mday, local.tm_year + 1900);
    EXPECT_EQ(g.label3()->text().toStdString(), expected);
    // Both locales belong to the whole process; left German, they would reach the tests that run
    // after this one.
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, saved.c_str());
}

TEST_F(GalleryGui, ThumbnailClickFramesTheCellCaptionsDoNot)
{
    result(30);
    GalleryWindow& g = open();
    QTest::mouseClick(g.label1(4), Qt::LeftButton);
    EXPECT_TRUE(g.shape1()->isHidden());
    EXPECT_FALSE(g.command1(0)->isEnabled());

    click(g.command1(2)); // page 2: indices 20..29
    QTest::mouseClick(g.image1(3), Qt::LeftButton);
    EXPECT_TRUE(g.shape1()->isVisible());
    EXPECT_TRUE(g.command1(0)->isEnabled());
    EXPECT_EQ(g.form().shape1.rect, (TwipsRect{6435 - 3, 450 - 3, 2010, 1785}));
    EXPECT_EQ(g.shape1()->pos(), QPoint(px(6432), px(447)));
    EXPECT_EQ(state.selectedSkin, 124);
    // The frame lies over the thumbnail and must not catch a second click on
    // it. Sent to the window, so that the widget under the point receives it.
    state.selectedSkin = 0;
    const QPoint underFrame = g.image1(3)->geometry().topLeft() + QPoint(2, 2);
    ASSERT_TRUE(g.shape1()->geometry().contains(underFrame));
    QTest::mouseClick(g.windowHandle(), Qt::LeftButton, {}, underFrame);
    EXPECT_EQ(state.selectedSkin, 124);

    // Page 1 does not hold skin 124: no frame over another skin, and "Load
    // to EAW", which still installs it, names it; back on page 2 the frame
    // is on its cell again.
    click(g.command1(3));
    EXPECT_TRUE(g.shape1()->isHidden());
    EXPECT_TRUE(g.command1(0)->isEnabled());
    EXPECT_EQ(state.selectedSkin, 124);
    EXPECT_TRUE(g.command1(0)->toolTip().startsWith("Installs skin 124, chosen on another page."))
        << g.command1(0)->toolTip().toStdString();
    click(g.command1(2));
    EXPECT_TRUE(g.shape1()->isVisible());
    EXPECT_EQ(g.shape1()->pos(), QPoint(px(6432), px(447)));
    EXPECT_EQ(g.command1(0)->toolTip().toStdString(), loadButtonToolTip);
}

TEST_F(GalleryGui, PrintFailureIsReportedAndTheGalleryGoesOn)
{
    result(30);
    GalleryWindow& g = open();
    printer.failure = Failure{482, "No default printer is set up"};
    click(g.command1(5));
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text, "PtL - Error 482:\r\nNo default printer is set up");
    EXPECT_EQ(desktop.messages[0].title, "PtL31");
    EXPECT_EQ(desktop.messages[0].icon, MessageIcon::Information);
    // The page image reaches the printer even though printing then fails, and it has the size of
    // the window's contents.
    ASSERT_EQ(printer.printed.size(), 1u);
    EXPECT_EQ(printer.printed[0].size(), g.grab().toImage().size());
    click(g.command1(2));
    EXPECT_EQ(g.label1(0)->text(), "121 - Skin 20");
}

TEST_F(GalleryGui, ExitAndTitleBarCloseEndTheProgram)
{
    result(3);
    GalleryWindow& g = open();
    // The request is only counted here, so the window is still there to be closed below.
    click(g.command1(4));
    EXPECT_EQ(desktop.endRequests, 1);
    g.close();
    EXPECT_EQ(desktop.endRequests, 2);
}

TEST_F(GalleryGui, CancelUnloadsTheGalleryBeforeLoadingTheSelectionWindow)
{
    result(3);
    GalleryWindow& g = open();
    QPointer<GalleryWindow> gallery(&g);
    click(g.command1(1));
    EXPECT_EQ(windows.galleryWindow(), nullptr);
    ASSERT_FALSE(gallery.isNull()); // deleted later, not inside its own handler
    EXPECT_TRUE(gallery->isHidden());
    EXPECT_EQ(desktop.endRequests, 0);
    // The deletion waits for control to return to an event loop, which does not happen inside the
    // test, so it is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gallery.isNull());
    EXPECT_EQ(state.skinCount, 3);
}

} // namespace
} // namespace ptl::test

namespace ptl::test {
namespace {

TEST(GalleryEarlierEdition, CaptionAndPrintFailureTextFollowTheEdition)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("store");
    Module1 state(earlierEdition);
    state.skinDir = QDir::toNativeSeparators(dir.path()).toStdString() + "\\store\\";
    state.skinNumbers[0] = 1;
    state.skinNumberTexts[0] = "1";
    state.skinNames[0] = "Only one";
    state.skinCount = 1;
    RecordingDesktop desktop;
    RecordingPrinter printer;
    printer.failure = Failure{482, "No default printer is set up"};
    // The windows are built on the state, the desktop and the printer, so those are declared first
    // and destroyed last.
    ProgramWindows windows(state, earlierEdition, desktop, printer);
    windows.loadGallery();
    GalleryWindow& g = *windows.galleryWindow();
    EXPECT_EQ(g.windowTitle(), "Paintloupe");
    QTest::mouseClick(g.command1(5), Qt::LeftButton);
    ASSERT_EQ(desktop.messages.size(), 1u);
    EXPECT_EQ(desktop.messages[0].text, "Error 482:\r\nNo default printer is set up");
    EXPECT_EQ(desktop.messages[0].title, "Ploupe1");
    windows.unloadGallery();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace ptl::test
