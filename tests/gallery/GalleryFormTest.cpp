// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/GalleryForm.h"
#include "edition/Editions.h"

#include <gtest/gtest.h>

namespace ptl {
namespace {

TEST(GalleryFormDesign, WindowAndHeadings)
{
    const GalleryForm form = designedGalleryForm(currentEdition);
    EXPECT_EQ(form.caption, "Paintloupe 3.1");
    EXPECT_EQ(designedGalleryForm(earlierEdition).caption, "Paintloupe");
    EXPECT_EQ(form.background, Colour::fromRgb(255, 192, 128));

    struct Row {
        const LabelControl* heading;
        TwipsRect rect;
    };
    const Row rows[] = {{&form.label2, {180, 45, 705, 300}},
                        {&form.label4, {4410, 45, 705, 300}},
                        {&form.label3, {8595, 45, 705, 300}}};
    for (const Row& row : rows) {
        EXPECT_EQ(row.heading->rect, row.rect);
        EXPECT_TRUE(row.heading->autoSize);
        EXPECT_TRUE(row.heading->border);
        EXPECT_EQ(row.heading->background, Colour::fromRgb(255, 224, 192));
        EXPECT_EQ(row.heading->font, (FontSpec{"Arial", 9.75, true}));
    }

    // The frame starts at cell 1's corner and is 15 twips larger than picture and caption
    // together: 1995 + 15 wide, and 1890 + 330 - 450 + 15 = 1785 high.
    EXPECT_EQ(form.shape1.rect, (TwipsRect{2205, 450, 2010, 1785}));
    EXPECT_EQ(form.shape1.colour, Colour::fromRgb(255, 255, 0));
    EXPECT_EQ(form.shape1.lineWidth, 4);
    EXPECT_FALSE(form.shape1.visible);
}

TEST(GalleryFormDesign, CellsTable)
{
    const GalleryForm form = designedGalleryForm(currentEdition);
    const int lefts[] = {90, 2205, 4320, 6435, 8550};
    const int tops[] = {450, 2340, 4230, 6120};
    const int captionTops[] = {1890, 3780, 5670, 7560};
    for (int k = 0; k < 20; ++k) {
        SCOPED_TRACE(k);
        // These five pictures are 1451 twips high, four less than the others; an even grid would
        // fail here.
        const bool shorter = k == 0 || k == 2 || k == 3 || k == 4 || k == 18;
        // Cells run row by row, five to a row: k = 7 is column 2 of row 1, so left 4320 and top
        // 2340.
        EXPECT_EQ(form.image[k].rect,
                  (TwipsRect{lefts[k % 5], tops[k / 5], 1995, shorter ? 1451 : 1455}));
        EXPECT_TRUE(form.image[k].border);
        EXPECT_TRUE(form.image[k].visible);
        EXPECT_EQ(form.image[k].tooltip, "");
        EXPECT_EQ(form.label[k].rect, (TwipsRect{lefts[k % 5], captionTops[k / 5], 1995, 330}));
        EXPECT_TRUE(form.label[k].border);
        EXPECT_EQ(form.label[k].background, Colour::fromRgb(255, 255, 255));
    }
}

TEST(GalleryFormDesign, ButtonsTable)
{
    const GalleryForm form = designedGalleryForm(currentEdition);
    const char* captions[] = {"Load to EAW",    "Cancel", "Next Page",
                              " Previous Page", "Exit",   " Print Page"};
    const int lefts[] = {315, 2025, 3735, 5445, 7155, 8865};
    for (int j = 0; j < 6; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(form.command1[j].caption, captions[j]);
        EXPECT_EQ(form.command1[j].name, gallery::keyboardOrder[j]) << "Tab goes by index";
        EXPECT_EQ(form.command1[j].rect, (TwipsRect{lefts[j], 8010, 1500, 350}));
        EXPECT_EQ(form.command1[j].font, (FontSpec{"MS Sans Serif", 8.25, true}));
    }
}

// The keyboard's stops: 0..5 the buttons, 6 the grid, which the keyboard
// enters at its current cell.
TEST(GalleryFormKeyboard, FocusLeavesADisabledButtonForAStopThatNeitherLeavesNorPrints)
{
    GalleryForm form = designedGalleryForm(currentEdition);
    form.command1[gallery::loadButton].enabled = false;
    EXPECT_EQ(openingKeyboardStop(form), gallery::gridStop) << "the window opens on the grid";
    // Both paging buttons enabled: each hands over to the other.
    EXPECT_EQ(focusAfterDisabling(form, gallery::previousButton), gallery::nextButton);
    EXPECT_EQ(focusAfterDisabling(form, gallery::nextButton), gallery::previousButton);
    // The other one disabled too: past Exit and Print Page to the grid.
    form.command1[gallery::nextButton].enabled = false;
    EXPECT_EQ(focusAfterDisabling(form, gallery::previousButton), gallery::gridStop);
    // The grid's current cell hidden: nowhere in it, around to Load to EAW
    // when enabled, else nowhere; the opening focus on the first button.
    form.currentCell = 7;
    form.image[7].visible = false;
    EXPECT_EQ(focusAfterDisabling(form, gallery::previousButton), -1);
    EXPECT_EQ(openingKeyboardStop(form), gallery::cancelButton);
    form.command1[gallery::loadButton].enabled = true;
    EXPECT_EQ(focusAfterDisabling(form, gallery::previousButton), gallery::loadButton);
}

TEST(GalleryFormKeyboard, ArrowKeysStayInsideTheVisibleGrid)
{
    GalleryForm form = designedGalleryForm(currentEdition);
    for (int k = 10; k < gallery::cellCount; ++k) {
        form.image[k].visible = false; // two rows shown
    }
    const struct {
        int cell;
        int delta;
        int to;
    } steps[] = {{0, -1, 0}, {0, 1, 1}, {4, 1, 4}, {5, -1, 5}, {5, -5, 0},
                 {0, -5, 0}, {7, 5, 7}, {2, 5, 7}, {9, -1, 8}};
    for (const auto& step : steps) {
        EXPECT_EQ(thumbnailStep(form, step.cell, step.delta), step.to)
            << step.cell << " by " << step.delta;
    }
    EXPECT_EQ(lastVisibleCell(form), 9) << "End";
    form.image[9].visible = false;
    EXPECT_EQ(lastVisibleCell(form), 8);
}

} // namespace
} // namespace ptl
