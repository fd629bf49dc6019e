// SPDX-License-Identifier: GPL-3.0-or-later
// The gallery among the program's real windows: opened by GO, left with
// Cancel for another GO, and its thumbnail click and "Load to EAW" wired to
// the installation.
#include "edition/Editions.h"
#include "gallery/qt/GalleryWindow.h"
#include "selection/qt/SelectionFixture.h"

#include <QImage>
#include <QLabel>

namespace ptl::test {
namespace {

// A solid colour survives JPEG compression and scaling almost unchanged, so a test can recognise
// the picture by one pixel. A failed save ends only this helper, because ASSERT returns from the
// function it stands in.
void writePicture(const GameFolder& game, int number, QColor colour)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(colour);
    const auto path = game.builder().store() / (std::to_string(number) + ".jpg");
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "JPEG"));
}

// GO acts on the plane chosen before it, so the choice comes first, and the selection window must
// be loaded by then. The result is null if no gallery opened; callers assert on it before use.
GalleryWindow* openGalleryFor(Program& program, std::string_view plane)
{
    program.chooseWithMouse(planeIndex(plane));
    program.pressGo();
    return program.windows.galleryWindow();
}

TEST(GalleryRoundTrip, CancelThenGoWithAnotherPlaneOpensAFreshGallery)
{
    GameFolder game;
    // Three skins from number 1 for one plane and 25 from number 4 for the other: the count and
    // the first caption tell which plane a gallery was opened for.
    game.addSkins(1, 3, "109E");
    game.addSkins(4, 25, "SP09");
    Program program(currentEdition);
    program.load();

    GalleryWindow* first = openGalleryFor(program, "Bf 109E-4");
    ASSERT_NE(first, nullptr);
    QPointer<GalleryWindow> firstAlive(first);
    EXPECT_EQ(program.windows.selectionWindow(), nullptr);
    EXPECT_EQ(first->label4()->text(), " Skins Found: 3 ");
    QTest::mouseClick(first->image1(1), Qt::LeftButton);
    EXPECT_TRUE(first->command1(0)->isEnabled());
    EXPECT_EQ(program.state.selectedSkin, 2);

    QTest::mouseClick(first->command1(1), Qt::LeftButton); // Cancel
    EXPECT_EQ(program.windows.galleryWindow(), nullptr);
    ASSERT_NE(program.windows.selectionWindow(), nullptr);
    EXPECT_TRUE(program.windows.selectionWindow()->isVisible());
    // The unloaded window is destroyed only later, so the pointer is checked for null after this
    // call and not before.
    Program::collectUnloaded();
    EXPECT_TRUE(firstAlive.isNull());

    GalleryWindow* second = openGalleryFor(program, "Spitfire IXC");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->label4()->text(), " Skins Found: 25 ");
    EXPECT_EQ(second->label1(0)->text(), "4 - Some skin");
    // The selection lives in the program's state, the button and the frame in the window: a new
    // window starts without either, although skin 2 is still recorded.
    EXPECT_FALSE(second->command1(0)->isEnabled());
    EXPECT_TRUE(second->shape1()->isHidden());
    EXPECT_TRUE(second->command1(2)->isEnabled());
    EXPECT_EQ(program.state.selectedSkin, 2) << "kept until the next click";
}

TEST(GalleryRoundTrip, StorePicturesAreFoundThroughTheShortStoreName)
{
    GameFolder game;
    game.addSkins(1, 2, "109E");
    writePicture(game, 1, QColor(200, 30, 30));
    Program program(currentEdition);
    program.load();
    GalleryWindow* gallery = openGalleryFor(program, "Bf 109E-4");
    ASSERT_NE(gallery, nullptr);
    const QImage shown = gallery->image1(0)->pixmap().toImage();
    ASSERT_FALSE(shown.isNull());
    // Written as 200; the margin of 30 allows for JPEG loss and scaling, and the centre keeps
    // clear of the edges.
    EXPECT_GT(shown.pixelColor(shown.width() / 2, shown.height() / 2).red(), 170);
    EXPECT_TRUE(gallery->image1(1)->pixmap().isNull()); // no picture, no NoPic.jpg either
}

TEST(GalleryRoundTrip, LoadToEawInstallsTheClickedSkin)
{
    GameFolder game;
    game.addSkins(1, 2, "109E");
    // The store name carries the skin number in front; installing drops the "2_", so the game
    // folder gets P109E01.tpc.
    game.writeStoreFile("2_P109E01.tpc", "skin two");
    Program program(currentEdition);
    program.load();
    GalleryWindow* gallery = openGalleryFor(program, "Bf 109E-4");
    ASSERT_NE(gallery, nullptr);

    // The thumbnail click comes first because the load button is disabled until a skin is
    // selected.
    QTest::mouseClick(gallery->image1(1), Qt::LeftButton);
    QTest::mouseClick(gallery->command1(0), Qt::LeftButton);
    EXPECT_EQ(game.folder().read("P109E01.tpc"), "skin two");
    EXPECT_TRUE(program.desktop.messages.empty());
    EXPECT_TRUE(gallery->command1(0)->isEnabled());
    EXPECT_TRUE(gallery->shape1()->isVisible());

    // A skin without .tpc files: the installation stops and says why.
    QTest::mouseClick(gallery->image1(0), Qt::LeftButton);
    QTest::mouseClick(gallery->command1(0), Qt::LeftButton);
    ASSERT_EQ(program.desktop.messages.size(), 1u);
    EXPECT_EQ(program.desktop.messages[0].title, "PtL31");
    EXPECT_EQ(program.desktop.messages[0].icon, MessageIcon::Information);
    EXPECT_FALSE(program.desktop.messages[0].text.empty());
    EXPECT_EQ(program.windows.galleryWindow(), gallery);
}

} // namespace
} // namespace ptl::test
