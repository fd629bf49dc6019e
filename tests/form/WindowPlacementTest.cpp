// SPDX-License-Identifier: GPL-3.0-or-later
// Outer rectangles, frames and the client rectangles inside them.
#include "form/WindowPlacement.h"
#include "form/Twips.h"

#include <gtest/gtest.h>

namespace ptl::test {
namespace {

TEST(WindowPlacement, CentresTheOuterRectangleAndPutsTheClientInsideTheFrame)
{
    const PixelRect screen{0, 0, 1280, 1024};
    const FrameMargins openbox{1, 20, 1, 1};
    const struct {
        const char* what;
        FrameMargins frame;
        PixelRect outer;
        PixelRect client;
    } cases[] = {
        // The selection window's client area, 370 x 147, under openbox.
        {"openbox", openbox, {454, 428, 372, 168}, {455, 448, 370, 147}},
        {"no frame", {}, {455, 439, 370, 147}, {455, 439, 370, 147}},
        {"uneven frame", {4, 30, 6, 2}, {450, 423, 380, 179}, {454, 453, 370, 147}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PixelRect client{0, 0, 370, 147};
        const PixelRect outerSize = outerOf(client, c.frame);
        const PixelRect outer = centredOuter(screen, outerSize.width, outerSize.height);
        EXPECT_EQ(outer, c.outer);
        EXPECT_EQ(clientOf(outer, c.frame), c.client);
        EXPECT_EQ(outerOf(clientOf(outer, c.frame), c.frame), outer);
    }
    // A screen that does not start at 0,0 (the second of two monitors).
    EXPECT_EQ(centredOuter({1280, 0, 1920, 1080}, 372, 168), (PixelRect{2054, 456, 372, 168}));
    // The gallery's outer top-left at the corner: the client lies inside.
    EXPECT_EQ(clientOf({0, 0, 723, 347}, openbox), (PixelRect{1, 20, 721, 326}));
}

// A window of 723 x 594 logical pixels at zoom 1 (the gallery's designed
// outer size), its frame drawn outside: at scale 2 on 1920 x 1080 the area
// is 960 x 540.
TEST(WindowPlacement, FittingZoomIsTheLargestThatFitsTheArea)
{
    const auto gallery = [](double zoom) {
        return PixelSize{zoomedPixels(10850, zoom), zoomedPixels(8910, zoom)};
    };
    EXPECT_EQ(fittingZoom(1280, 1024, gallery), 1.0);
    EXPECT_EQ(fittingZoom(723, 594, gallery), 1.0) << "exactly the area";
    const double zoom = fittingZoom(960, 540, gallery);
    EXPECT_DOUBLE_EQ(zoom, 0.9);
    EXPECT_LE(gallery(zoom).height, 540);
    EXPECT_GT(gallery(zoom + 0.01).height, 540);
    // A frame that does not shrink with the window: taller than any zoom fits.
    EXPECT_DOUBLE_EQ(
        fittingZoom(960, 10,
                    [](double z) {
                        return PixelSize{zoomedPixels(1000, z), 20 + zoomedPixels(1000, z)};
                    }),
        0.01);
    EXPECT_EQ(zoomedPixels(4320, 1.0), twipsToPixels(4320));
    EXPECT_EQ(zoomedPixels(4320, 0.5), 144);
}

} // namespace
} // namespace ptl::test
