#include "gallery/GalleryForm.h"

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
        const bool shorter = k == 0 || k == 2 || k == 3 || k == 4 || k == 18;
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

} // namespace
} // namespace ptl
