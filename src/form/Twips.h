// SPDX-License-Identifier: GPL-3.0-or-later
// Window geometry is kept in twips (1/1440 inch). Qt lays widgets out in
// logical pixels, which Qt itself scales on high-DPI screens; at the classic
// 96 dpi a logical pixel is 15 twips.
#pragma once

namespace ptl {

inline constexpr int twipsPerPixel = 15;

// Rounds to the nearest logical pixel, halves away from zero.
constexpr int twipsToPixels(int twips)
{
    return twips >= 0 ? (twips + twipsPerPixel / 2) / twipsPerPixel
                      : -((-twips + twipsPerPixel / 2) / twipsPerPixel);
}

// At a zoom (a window drawn smaller than designed so that it fits its
// screen, form/WindowPlacement.h): rounded to the nearest pixel; exactly
// twipsToPixels at zoom 1.
constexpr int zoomedPixels(int twips, double zoom)
{
    if (zoom == 1.0) {
        return twipsToPixels(twips);
    }
    const double pixels = twips * zoom / twipsPerPixel;
    return pixels >= 0 ? static_cast<int>(pixels + 0.5) : -static_cast<int>(-pixels + 0.5);
}

constexpr int pixelsToTwips(int pixels)
{
    return pixels * twipsPerPixel;
}

} // namespace ptl
