// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/WindowPlacement.h"

namespace ptl {

PixelRect centredOuter(const PixelRect& screen, int outerWidth, int outerHeight)
{
    // Each half is cut to a whole pixel separately: a 1366 wide screen and an 801 wide window give
    // 683 - 400 = 283, not 565 / 2 = 282.
    return {screen.left + screen.width / 2 - outerWidth / 2,
            screen.top + screen.height / 2 - outerHeight / 2, outerWidth, outerHeight};
}

PixelRect outerOf(const PixelRect& client, const FrameMargins& frame)
{
    return {client.left - frame.left, client.top - frame.top,
            client.width + frame.left + frame.right, client.height + frame.top + frame.bottom};
}

PixelRect clientOf(const PixelRect& outer, const FrameMargins& frame)
{
    return {outer.left + frame.left, outer.top + frame.top, outer.width - frame.left - frame.right,
            outer.height - frame.top - frame.bottom};
}

double fittingZoom(int availableWidth, int availableHeight,
                   const std::function<PixelSize(double zoom)>& outerAt)
{
    constexpr int steps = 100;
    // Counting in integers makes the first zoom exactly 1.0, the value that zoomedPixels and
    // pixelRect compare against.
    for (int step = steps; step > 1; --step) {
        const double zoom = static_cast<double>(step) / steps;
        const PixelSize outer = outerAt(zoom);
        if (outer.width <= availableWidth && outer.height <= availableHeight) {
            return zoom;
        }
    }
    return 1.0 / steps;
}

} // namespace ptl
