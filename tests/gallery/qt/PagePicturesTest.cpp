// SPDX-License-Identifier: GPL-3.0-or-later
// The pictures of a page are decoded together on a thread pool and set in
// the order the page routines asked for them: each cell must end as the
// one-by-one loads would have left it, failures included.
#include "GalleryGuiFixture.h"

#include "gallery/qt/PagePictures.h"

#include <QFile>

namespace ptl::test {
namespace {

std::string pathOf(const Module1& state, int number)
{
    return state.skinDir + std::to_string(number) + ".jpg";
}

TEST_F(GalleryGui, APageChangeShowsWhatLoadsOneByOneWouldLeave)
{
    result(41); // opens on page 2: skins 121..140
    GalleryWindow& g = open();
    ASSERT_TRUE(near(shownColour(g.image1(1)), colourOfSkin(122)));
    // Page 1 without placeholder: a skin whose picture is missing, or is no
    // picture, keeps what its cell showed on page 2; the others show theirs,
    // also one whose file is named in another letter case.
    QFile::remove(store + "NoPic.jpg");
    QFile::remove(store + "102.jpg");
    QFile(store + "105.jpg").open(QIODevice::WriteOnly | QIODevice::Truncate);
    ASSERT_TRUE(QFile::rename(store + "103.jpg", store + "103.JPG"));
    click(g.command1(3));
    for (int k = 0; k < 20; ++k) {
        const bool fails = k == 1 || k == 4;
        const int shown = fails ? 121 + k : 101 + k;
        EXPECT_TRUE(near(shownColour(g.image1(k)), colourOfSkin(shown))) << "cell " << k;
        EXPECT_EQ(g.form().image[k].picture, pathOf(state, shown)) << "cell " << k;
        EXPECT_EQ(g.label1(k)->text().toStdString().substr(0, 3), std::to_string(101 + k));
    }
    // With the placeholder back, a failing picture shows it; a page whose
    // only odd name is in another letter case finds it too.
    writeJpeg(store + "NoPic.jpg", noPicColour);
    QFile::remove(store + "122.jpg");
    click(g.command1(2));
    EXPECT_TRUE(near(shownColour(g.image1(1)), noPicColour));
    EXPECT_EQ(g.form().image[1].picture, state.skinDir + "NoPic.jpg");
    EXPECT_TRUE(near(shownColour(g.image1(2)), colourOfSkin(123)));
    writeJpeg(store + "122.jpg", colourOfSkin(122));
    ASSERT_TRUE(QFile::rename(store + "124.jpg", store + "124.jpG"));
    click(g.command1(2)); // page 3, then back to page 2
    click(g.command1(3));
    EXPECT_TRUE(near(shownColour(g.image1(1)), colourOfSkin(122)));
    EXPECT_TRUE(near(shownColour(g.image1(3)), colourOfSkin(124)));
    EXPECT_EQ(g.form().image[3].picture, pathOf(state, 124));
}

TEST_F(GalleryGui, PicturesDecodedTogetherEqualTheirOwnDecodes)
{
    result(2);
    writeJpeg(store + "101.jpg", colourOfSkin(101), QSize(1024, 768));
    GalleryWindow& g = open();
    for (int k : {0, 1, 2, 4, 7}) {
        const QSize size = g.image1(k)->pixmap().size();
        const std::string file = k < 2   ? std::to_string(101 + k) + ".jpg"
                                 : k < 5 ? "NoSkin.jpg"
                                         : "NoPic.jpg";
        const QImage alone =
            PagePictures::decodeAt((store + QString::fromStdString(file)).toStdString(), size);
        EXPECT_EQ(g.image1(k)->pixmap().toImage().convertToFormat(alone.format()), alone)
            << "cell " << k;
    }
}

} // namespace
} // namespace ptl::test
