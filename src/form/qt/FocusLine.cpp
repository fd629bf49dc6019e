// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/qt/FocusLine.h"

#include <QPainter>
#include <QPen>

namespace ptl {

void drawFocusLine(QPainter& painter, const QRect& area, int inset)
{
    const QRect line =
        area.adjusted(inset, inset, -inset - focusLineWidth + 1, -inset - focusLineWidth + 1);
    QPen pen(Qt::white, focusLineWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.drawRect(line);
    pen.setColor(Qt::black);
    pen.setStyle(Qt::DashLine);
    painter.setPen(pen);
    painter.drawRect(line);
}

} // namespace ptl
