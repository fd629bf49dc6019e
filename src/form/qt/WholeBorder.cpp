// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/qt/WholeBorder.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

namespace ptl {

QRect ownedDeviceRect(const QPainter& painter, const QWidget& widget)
{
    const QRectF device = painter.deviceTransform().mapRect(QRectF(widget.rect()));
    // Each edge rounded to the nearest pixel boundary, a half upwards, as
    // the window system gives a widget its pixels: neighbours then share
    // none and leave none out.
    const auto boundary = [](double edge) { return static_cast<int>(std::floor(edge + 0.5)); };
    const int left = boundary(device.left());
    const int top = boundary(device.top());
    const int right = boundary(device.right());
    const int bottom = boundary(device.bottom());
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

void drawWholeBorder(QPainter& painter, const QWidget& widget, QColor colour)
{
    const QTransform toDevice = painter.deviceTransform();
    const QRect owned = ownedDeviceRect(painter, widget);
    if (owned.isEmpty()) {
        return;
    }
    const int line = std::max(1, static_cast<int>(std::lround(toDevice.m11())));
    painter.save();
    // Screen pixels from here on.
    painter.setWorldTransform(toDevice.inverted());
    painter.setRenderHint(QPainter::Antialiasing, false);
    const int width = owned.width();
    const int height = owned.height();
    painter.fillRect(owned.left(), owned.top(), width, std::min(line, height), colour);
    painter.fillRect(owned.left(), owned.bottom() + 1 - std::min(line, height), width,
                     std::min(line, height), colour);
    painter.fillRect(owned.left(), owned.top(), std::min(line, width), height, colour);
    painter.fillRect(owned.right() + 1 - std::min(line, width), owned.top(), std::min(line, width),
                     height, colour);
    painter.restore();
}

} // namespace ptl
