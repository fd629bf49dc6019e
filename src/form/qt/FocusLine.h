// SPDX-License-Identifier: GPL-3.0-or-later
// The mark of the widget that has the keyboard focus: a dashed black line on
// a white one, so that it shows on light and dark grounds alike and at
// every scale, where the style's own one-pixel outline fades.
#pragma once

#include <QRect>

class QPainter;

namespace ptl {

constexpr int focusLineWidth = 2;

// The line drawn `inset` pixels inside `area`.
void drawFocusLine(QPainter& painter, const QRect& area, int inset);

} // namespace ptl
