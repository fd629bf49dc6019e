// SPDX-License-Identifier: GPL-3.0-or-later
// A one-pixel border that stays whole at every scale. At a fractional
// scale (1.25, 1.5) a logical pixel is not a whole number of screen pixels,
// and the platform's own frame line may fall on a screen pixel that the
// widget's contents paint over or that lies outside what the widget is
// given to paint: an edge drops out. This border is drawn last, on the
// outermost screen pixels that the widget owns on every side.
#pragma once

#include <QColor>
#include <QRect>

class QPainter;
class QWidget;

namespace ptl {

// The screen pixels that `widget` owns, in the painter's device pixels:
// each edge of its rectangle rounded to the nearest pixel boundary.
QRect ownedDeviceRect(const QPainter& painter, const QWidget& widget);

// The border along the widget's edge, one logical pixel wide (at least one
// screen pixel), in `colour`.
void drawWholeBorder(QPainter& painter, const QWidget& widget, QColor colour);

} // namespace ptl
