// Outer rectangles, frames and the client rectangles inside them.
#include "platform/WindowPlacement.h"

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

} // namespace
} // namespace ptl::test
