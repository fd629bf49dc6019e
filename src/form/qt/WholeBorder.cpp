// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/qt/WholeBorder.h"

#include <QPainter>
#include <QWidget>

#include <cmath>

namespace ptl {

QRect ownedDeviceRect(const QPainter& painter, const QWidget& widget)
{
    const QRectF device = painter.deviceTransform().mapRect(QRectF(widget.rect()));
    // Half-way edges go inwards: the pixel is then the widget's whatever way
    // the window system rounds them.
    const int left = static_cast<int>(std::floor(device.left() + 0.5));
    const int top = static_cast<int>(std::floor(device.top() + 0.5));
    const int right = static_cast<int>(std::ceil(device.right() - 0.5));
    const int bottom = static_cast<int>(std::ceil(device.bottom() - 0.5));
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
