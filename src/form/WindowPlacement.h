// SPDX-License-Identifier: GPL-3.0-or-later
// Where a window goes on the screen. The program sets outer rectangles
// (title bar and borders included); the window system takes the client
// rectangle inside the frame that it draws around it.
#pragma once

#include <functional>

namespace ptl {

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The frame a window manager draws around a window's client area.
struct FrameMargins {
    int left = 0;
    int top = 0; // title bar included
    int right = 0;
    int bottom = 0;

    friend bool operator==(const FrameMargins&, const FrameMargins&) = default;
};

// An outer rectangle of this size centred on the screen: half the screen's
// width less half the outer width, the same for the height.
PixelRect centredOuter(const PixelRect& screen, int outerWidth, int outerHeight);

// The outer rectangle that a client rectangle gets with this frame.
PixelRect outerOf(const PixelRect& client, const FrameMargins& frame);
// The client rectangle inside an outer rectangle with this frame.
PixelRect clientOf(const PixelRect& outer, const FrameMargins& frame);

struct PixelSize {
    int width = 0;
    int height = 0;
};

// The zoom at which a window is drawn so that its outer size, outerAt(zoom),
// fits inside an area of this size: 1 (as designed) when it fits, otherwise
// the largest zoom in steps of 1/100 that fits, and the smallest step when
// none does. Twips, fonts and pictures all shrink by it, so the window keeps
// its layout and stays sharp.
double fittingZoom(int availableWidth, int availableHeight,
                   const std::function<PixelSize(double zoom)>& outerAt);

} // namespace ptl
