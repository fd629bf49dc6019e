// SPDX-License-Identifier: GPL-3.0-or-later
#include "GalleryFixture.h"

#include <gtest/gtest.h>

namespace ptl::test {
namespace {

// The full, uncut caption of the skin at index i of the whole result, not of cell i: captionOf(29)
// is "130 - Skin 29", wherever it is shown.
std::string captionOf(int i)
{
    return std::to_string(101 + i) + " - Skin " + std::to_string(i);
}
std::string pictureOf(int i)
{
    return storeText + std::to_string(101 + i) + ".jpg";
}
const std::string noPic = storeText + "NoPic.jpg";
const std::string noSkin = storeText + "NoSkin.jpg";

// One skin count and the window expected right after opening. With 6 skins two rows are shown:
// cells 0..5 hold skins, 6..9 say "No Skin", and 10..19 are hidden.
struct Opening {
    int skins;
    int height;
    int firstHidden; // 20: none hidden
    int firstNoSkin; // first "No Skin" cell; == firstHidden when none
    int pageStart;   // -1: single page, pageStart not written
    // One past the last index: the skin count on a single page, otherwise pageStart + 20.
    int pageEnd;
    bool next;
    bool previous;
    int pageCount;
};

class GalleryOpening : public ::testing::TestWithParam<Opening> {};

TEST_P(GalleryOpening, LayoutCellsAndButtons)
{
    const Opening& o = GetParam();
    Gallery g(o.skins);
    g.state.pageStart = 777; // left by an earlier gallery; a single page ignores it
    g.open();

    EXPECT_EQ(g.form.height, o.height);
    EXPECT_EQ(g.form.width, 10850);
    EXPECT_EQ(g.state.pageCount, o.pageCount);
    EXPECT_EQ(g.state.pageEnd.value(), o.pageEnd);
    EXPECT_EQ(g.state.pictureExt, ".jpg");
    if (o.pageStart < 0) {
        EXPECT_EQ(g.state.pageStart.value(), 777);
        EXPECT_EQ(g.state.pageSize, 0);
    } else {
        EXPECT_EQ(g.state.pageStart.value(), o.pageStart);
        EXPECT_EQ(g.state.pageSize, 20);
        // For 90 skins there are 5 pages and this is 4, although the page shown starts at 60, the
        // fourth of the five.
        EXPECT_EQ(g.state.pageNumber, o.pageCount - 1);
    }
    for (int j = 0; j < 6; ++j) {
        // The row of buttons moves with the window height, staying 850 twips above it.
        EXPECT_EQ(g.form.command1[j].rect.top, o.height - 850) << j;
        EXPECT_TRUE(g.form.command1[j].visible) << j;
    }
    EXPECT_FALSE(g.form.command1[0].enabled);
    EXPECT_TRUE(g.form.command1[1].enabled);
    EXPECT_EQ(g.nextEnabled(), o.next);
    EXPECT_EQ(g.previousEnabled(), o.previous);
    EXPECT_TRUE(g.form.command1[4].enabled);
    EXPECT_TRUE(g.form.command1[5].enabled);

    // Turns the -1 marker into index 0, since a single page shows the skins from the start.
    const int first = o.pageStart < 0 ? 0 : o.pageStart;
    for (int k = 0; k < 20; ++k) {
        SCOPED_TRACE(k);
        const bool hidden = k >= o.firstHidden;
        EXPECT_EQ(g.form.image[k].visible, !hidden);
        EXPECT_EQ(g.form.label[k].visible, !hidden);
        // Cells fall into three runs: skins, then "No Skin" up to the end of the last visible row,
        // then hidden ones.
        if (k < o.firstNoSkin) {
            EXPECT_EQ(g.picture(k), pictureOf(first + k));
            EXPECT_EQ(g.form.label[k].caption, captionOf(first + k));
            EXPECT_EQ(g.form.image[k].tooltip, captionOf(first + k));
            EXPECT_EQ(g.form.label[k].alignment, TextAlignment::Left);
        } else if (!hidden) {
            EXPECT_EQ(g.picture(k), noSkin);
            EXPECT_EQ(g.form.label[k].caption, "No Skin");
            EXPECT_EQ(g.form.label[k].alignment, TextAlignment::Center);
            EXPECT_EQ(g.form.image[k].tooltip, "");
        } else {
            // A hidden cell still has the placeholder, which is loaded into all 20 cells before
            // any skin picture.
            EXPECT_EQ(g.picture(k), noPic);
        }
    }
    EXPECT_FALSE(g.form.shape1.visible);
}

// The counts sit on both sides of the edges: 5 and 6 for a second row, 20 and 21 for a second
// page, 40 and 41 for a third.
INSTANTIATE_TEST_SUITE_P(SkinCounts, GalleryOpening,
                         ::testing::Values(Opening{1, 3200, 5, 1, -1, 1, false, false, 1},
                                           Opening{5, 3200, 5, 5, -1, 5, false, false, 1},
                                           Opening{6, 5200, 10, 6, -1, 6, false, false, 1},
                                           Opening{20, 8800, 20, 20, -1, 20, false, false, 1},
                                           Opening{21, 8910, 20, 20, 0, 20, true, false, 2},
                                           Opening{40, 8910, 20, 20, 0, 20, true, false, 2},
                                           Opening{41, 8910, 20, 20, 20, 40, true, true, 3},
                                           Opening{90, 8910, 20, 20, 60, 80, true, true, 5}),
                         [](const auto& info) {
                             return std::to_string(info.param.skins) + "Skins";
                         });

TEST(GalleryOpeningOrder, PlaceholdersFirstThenSkinPictures)
{
    Gallery g(3);
    g.open();
    // One placeholder request, three skins, and "No Skin" for cells 3 and 4, which complete the
    // visible row.
    ASSERT_GE(g.pictures.requests.size(), 6u);
    EXPECT_EQ(g.pictures.requests[0].path, noPic);
    EXPECT_EQ(g.pictures.requests[0].cells.size(), 20u);
    EXPECT_EQ(g.pictures.requests[1].path, pictureOf(0));
    EXPECT_EQ(g.pictures.requests[3].path, pictureOf(2));
    EXPECT_EQ(g.pictures.requests[4].path, noSkin);
    // The "No Skin" picture is asked for by single cell, unlike the placeholder, which is asked
    // for all 20 at once.
    EXPECT_EQ(g.pictures.requests[4].cells, std::vector<int>{3});
}

TEST(GalleryHeadings, BeginAndEndWithABlank)
{
    Gallery g(450);
    g.open();
    EXPECT_EQ(g.form.label2.caption, " Skins Based on: Bf 109E-4 ");
    EXPECT_EQ(g.form.label3.caption, " Date: 07-04-2001 ");
    EXPECT_EQ(g.form.label4.caption, " Skins Found: 450 ");
}

// One step of a paging walk and what the window shows after it.
struct Step {
    char action; // 'N' next, 'P' previous
    int pageStart;
    bool next;
    bool previous;
    int height;
};

// Pages through g from wherever it stands, so a test can call this repeatedly to continue a walk.
// A failed ASSERT leaves only this function; the calling test goes on.
void walk(Gallery& g, const std::vector<Step>& steps)
{
    // Noted before the walk because paging must change neither value.
    const int pageNumber = g.state.pageNumber;
    const int pageCount = g.state.pageCount;
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(n++) + " " + step.action + " to " +
                     std::to_string(step.pageStart));
        if (step.action == 'N') {
            // next() calls the routine without looking at the button, so the walk itself insists
            // that a user could have pressed it.
            ASSERT_TRUE(g.nextEnabled());
            g.next();
        } else {
            ASSERT_TRUE(g.previousEnabled());
            g.previous();
        }
        EXPECT_EQ(g.state.pageStart.value(), step.pageStart);
        // A full page is counted even where fewer skins are left: 30 skins on the page from 20
        // give 40.
        EXPECT_EQ(g.state.pageEnd.value(), step.pageStart + 20);
        EXPECT_EQ(g.nextEnabled(), step.next);
        EXPECT_EQ(g.previousEnabled(), step.previous);
        EXPECT_EQ(g.form.height, step.height);
        EXPECT_EQ(g.form.command1[2].rect.top, step.height - 850);
        EXPECT_EQ(g.form.label[0].caption, captionOf(step.pageStart));
        EXPECT_EQ(g.picture(0), pictureOf(step.pageStart));
        EXPECT_EQ(g.state.pageNumber, pageNumber);
        EXPECT_EQ(g.state.pageCount, pageCount);
        EXPECT_FALSE(g.form.command1[0].enabled);
    }
}

TEST(GalleryPaging, ThirtySkins)
{
    Gallery g(30);
    g.open();
    // Ten skins are left from index 20 on, hence two rows and the lower window.
    walk(g, {{'N', 20, false, true, 5200}});
    for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(g.form.image[k].visible, k < 10) << k;
        EXPECT_EQ(g.form.label[k].visible, k < 10) << k;
    }
    EXPECT_EQ(g.form.label[9].caption, captionOf(29));
    // Going back must show again the two rows that the short page had hidden.
    walk(g, {{'P', 0, true, false, 8910}});
    for (int k = 0; k < 20; ++k) {
        EXPECT_TRUE(g.form.image[k].visible && g.form.label[k].visible) << k;
    }
    EXPECT_EQ(g.form.label[19].caption, captionOf(19));
}

TEST(GalleryPaging, NinetySkinsWalk)
{
    Gallery g(90);
    g.open();
    // Opening at 60 leaves both buttons enabled, but after a step only the button for the same
    // direction stays on. It gives way to the other at an end: Next returns at page start 0,
    // Previous at 80.
    walk(g, {{'N', 80, false, true, 5200},
             {'P', 60, false, true, 8910},
             {'P', 40, false, true, 8910},
             {'P', 20, false, true, 8910},
             {'P', 0, true, false, 8910},
             {'N', 20, true, false, 8910},
             {'N', 40, true, false, 8910},
             {'N', 60, true, false, 8910},
             {'N', 80, false, true, 5200}});
}

TEST(GalleryPaging, NextStopsAtPageEndTwoHundred)
{
    Gallery g(450);
    g.open();
    // 450 skins make 23 pages, and the page before the last starts at 21 * 20 = 420.
    EXPECT_EQ(g.state.pageStart.value(), 420);
    std::vector<Step> steps{{'N', 440, false, true, 5200}};
    // Back through the pages down to start 20; the step to 0 stands apart because it swaps the two
    // buttons.
    for (int start = 420; start >= 20; start -= 20) {
        steps.push_back({'P', start, false, true, 8910});
    }
    steps.push_back({'P', 0, true, false, 8910});
    for (int start = 20; start <= 160; start += 20) {
        steps.push_back({'N', start, true, false, 8910});
    }
    steps.push_back({'N', 180, false, true, 8910}); // page end 200, although 250 skins follow
    steps.push_back({'P', 160, false, true, 8910});
    walk(g, steps);
    // The page after the last one shown on 23 pages is never reached.
    EXPECT_TRUE(g.form.image[19].visible);
}

TEST(GalleryPaging, PageTenIsBothStopAndLastPage)
{
    Gallery g(190);
    g.open();
    // 190 skins make ten pages, so the page from 180 has page end 200 and is also the last. Ten
    // skins remain, which still gives the lower window with two rows.
    walk(g, {{'N', 180, false, true, 5200}});
    EXPECT_FALSE(g.form.image[10].visible);
    EXPECT_TRUE(g.form.image[9].visible);
}

TEST(GalleryPaging, FortySkinsLastPageKeepsFourRows)
{
    Gallery g(40);
    g.open();
    // A full last page is 8800 high, as a full single page is, and not 8910 as the other pages
    // are.
    walk(g, {{'N', 20, false, true, 8800}});
    EXPECT_TRUE(g.form.image[19].visible);
    EXPECT_EQ(g.form.label[19].caption, captionOf(39));
}

// A last page reached with Next Page shows the rest of its last row as the
// one-page gallery does: the NoSkin picture, the centred caption "No Skin"
// and no tooltip, never the page shown before; Previous Page gives the
// cells their skins, captions and alignment back.
TEST(GalleryPaging, ALastPageShowsNoSkinPastItsSkinsAndNamesNothingElse)
{
    const struct {
        int skins;
        int nexts;       // Next Page presses from the opening page to the last
        int lastSkins;   // skins on the last page
        int firstHidden; // first hidden cell of the last page
    } cases[] = {{21, 1, 1, 5}, {27, 1, 7, 10}, {33, 1, 13, 15}, {45, 1, 5, 5}, {90, 1, 10, 10}};
    for (const EditionProfile* profile : {&currentEdition, &earlierEdition}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(profile->windowCaption) + " " + std::to_string(c.skins));
            Gallery g(c.skins, *profile);
            g.open();
            for (int n = 0; n < c.nexts; ++n) {
                g.next();
            }
            ASSERT_FALSE(g.nextEnabled()) << "the last page";
            const int start = g.state.pageStart.value();
            for (int k = 0; k < gallery::cellCount; ++k) {
                SCOPED_TRACE(k);
                const PictureControl& image = g.form.image[k];
                const LabelControl& label = g.form.label[k];
                EXPECT_EQ(image.visible, k < c.firstHidden);
                if (k < c.lastSkins) {
                    EXPECT_EQ(label.caption, captionOf(start + k));
                    EXPECT_EQ(image.tooltip, captionOf(start + k));
                    EXPECT_EQ(label.alignment, TextAlignment::Left);
                    EXPECT_EQ(g.picture(k), pictureOf(start + k));
                } else if (k < c.firstHidden) {
                    EXPECT_EQ(label.caption, "No Skin");
                    EXPECT_EQ(image.tooltip, "");
                    EXPECT_EQ(label.alignment, TextAlignment::Center);
                    EXPECT_EQ(g.picture(k), noSkin);
                }
            }
            g.previous();
            for (int k = 0; k < gallery::cellCount; ++k) {
                SCOPED_TRACE(k);
                EXPECT_EQ(g.form.label[k].caption, captionOf(start - 20 + k).substr(0, 21));
                EXPECT_EQ(g.form.image[k].tooltip, captionOf(start - 20 + k));
                EXPECT_EQ(g.form.label[k].alignment, TextAlignment::Left);
            }
        }
    }
}

TEST(GalleryCaptions, LimitsCutTheCaptionNotTheTooltip)
{
    Gallery g(30);
    g.state.skinNames[0] = "Twenty-two characters"; // "101 - " + 22 = 28
    g.state.skinNames[0] += "!";
    g.state.skinNames[1] = "A nineteen-char nam"; // 25 characters in all
    g.state.skinNames[20] = g.state.skinNames[0];
    g.state.skinNames[21] = g.state.skinNames[1];
    g.open();
    const std::string full0 = "101 - Twenty-two characters!";
    ASSERT_EQ(full0.size(), 28u);
    EXPECT_EQ(g.form.label[0].caption, full0.substr(0, 27));
    EXPECT_EQ(g.form.image[0].tooltip, full0);
    EXPECT_EQ(g.state.skinCaptions[0], full0);
    const std::string full1 = "102 - A nineteen-char nam";
    ASSERT_EQ(full1.size(), 25u);
    EXPECT_EQ(g.form.label[1].caption, full1);

    g.next(); // cuts as the first page does
    EXPECT_EQ(g.form.label[0].caption, ("121" + full0.substr(3)).substr(0, 27));
    EXPECT_EQ(g.form.label[1].caption, "122" + full1.substr(3));
    g.previous();
    EXPECT_EQ(g.form.label[0].caption, full0.substr(0, 21));
    EXPECT_EQ(g.form.label[1].caption, full1.substr(0, 21));
    EXPECT_EQ(g.form.image[1].tooltip, full1);
    EXPECT_EQ(g.form.label[2].caption, captionOf(2));
}

TEST(GalleryCaptions, WindowsNamesAreCutAndShownByTheNameRule)
{
    Gallery g(3);
    g.state.skinNames[0] = "Galland\x92s \x96 \xE9t\xE9 \x80 JG 26 Schlageter"; // Windows-1252
    g.state.skinNames[1] = std::string(30, '\xC0') + "\x80";                    // not UTF-8
    g.open();
    // The program holds the bytes as read; the cell shows them as text.
    EXPECT_EQ(g.state.skinCaptions[0], "101 - " + g.state.skinNames[0]);
    // The cut counts Windows-1252 characters before they become UTF-8: 27 of them end just behind
    // "JG ", and the blank is kept. Cutting the converted text at 27 bytes would end sooner.
    EXPECT_EQ(g.form.label[0].caption,
              "101 - Galland\xE2\x80\x99s \xE2\x80\x93 \xC3\xA9t\xC3\xA9 \xE2\x82\xAC JG ");
    EXPECT_EQ(g.form.image[0].tooltip,
              "101 - Galland\xE2\x80\x99s \xE2\x80\x93 \xC3\xA9t\xC3\xA9 \xE2\x82\xAC JG 26 "
              "Schlageter");
    // 6 + 21 characters, each of the 21 a two-byte character on screen.
    std::string shown1 = "102 - ";
    for (int i = 0; i < 21; ++i) {
        shown1 += "\xC3\x80";
    }
    EXPECT_EQ(g.form.label[1].caption, shown1);
}

TEST(GalleryPictures, UnreadablePicturesLeaveTheCellAsItWas)
{
    Gallery g(3);
    g.pictures.unreadable = {pictureOf(1)};
    g.open();
    EXPECT_EQ(g.picture(0), pictureOf(0));
    // The placeholder loaded first stays in the cell, while caption and tooltip are written as
    // usual.
    EXPECT_EQ(g.picture(1), noPic);
    EXPECT_EQ(g.form.label[1].caption, captionOf(1));
    EXPECT_EQ(g.form.image[1].tooltip, captionOf(1));

    Gallery missingPlaceholder(3);
    missingPlaceholder.pictures.unreadable = {noPic, pictureOf(1), noSkin};
    missingPlaceholder.open();
    EXPECT_EQ(missingPlaceholder.picture(0), pictureOf(0));
    // With the placeholder unreadable as well, nothing has been put into the cell and its picture
    // text stays empty.
    EXPECT_EQ(missingPlaceholder.picture(1), "");
    EXPECT_EQ(missingPlaceholder.picture(3), "");
    EXPECT_EQ(missingPlaceholder.form.label[3].caption, "No Skin");
}

TEST(GalleryPictures, EmptyNumberCellShowsNoSkinPicture)
{
    Gallery g(2);
    g.state.skinNumbers[1].clear();
    g.open();
    // The picture depends on skinNumbers, but the caption is still complete because
    // skinNumberTexts was left filled.
    EXPECT_EQ(g.picture(1), noSkin);
    EXPECT_EQ(g.form.label[1].caption, captionOf(1));
}

TEST(GalleryPictures, EveryPageChangeReadsThePlaceholderAgain)
{
    Gallery g(60);
    g.open();
    const auto placeholderReads = [&] {
        int reads = 0;
        for (const auto& request : g.pictures.requests) {
            // Adds 1 for a request that names the placeholder for all 20 cells at once.
            reads += request.path == noPic && request.cells.size() == 20;
        }
        return reads;
    };
    EXPECT_EQ(placeholderReads(), 1);
    g.next();
    g.previous();
    // One read from the opening and one from each of the two page changes.
    EXPECT_EQ(placeholderReads(), 3);
}

TEST(GalleryResult, StaleEntriesPastTheCountAreNotShown)
{
    Gallery g(30);
    // Entries 3..29 stay filled, as after an earlier, longer result; only the count says they no
    // longer belong.
    g.state.skinCount = 3;
    g.open();
    EXPECT_EQ(g.state.pageEnd.value(), 3);
    EXPECT_EQ(g.form.label[3].caption, "No Skin");
    // No caption is built for a leftover entry, not even in the state.
    EXPECT_EQ(g.state.skinCaptions[3], "");
}

} // namespace
} // namespace ptl::test
