// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/qt/BoxIcons.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace ptl {

namespace {

// Shapes on a square of side 1, scaled to the pixmap by the painter.
void drawWarning(QPainter& painter)
{
    // A yellow triangle with rounded corners and a black exclamation mark.
    const QPolygonF triangle({{0.5, 0.06}, {0.97, 0.9}, {0.03, 0.9}});
    QPen edge(QColor(0x9c, 0x6e, 0x03), 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(edge);
    painter.setBrush(QColor(0xf6, 0xc3, 0x18));
    painter.drawPolygon(triangle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x24, 0x1f, 0x31));
    painter.drawRoundedRect(QRectF(0.445, 0.3, 0.11, 0.36), 0.05, 0.05);
    painter.drawEllipse(QRectF(0.44, 0.7, 0.12, 0.12));
}

void drawInformation(QPainter& painter)
{
    // A blue disc with a white "i".
    painter.setPen(QPen(QColor(0x1a, 0x5f, 0xb4), 0.05));
    painter.setBrush(QColor(0x35, 0x84, 0xe4));
    painter.drawEllipse(QRectF(0.04, 0.04, 0.92, 0.92));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(0.435, 0.2, 0.13, 0.13));
    painter.drawRoundedRect(QRectF(0.44, 0.4, 0.12, 0.4), 0.05, 0.05);
}

void drawStop(QPainter& painter)
{
    // A red disc with a white cross.
    painter.setPen(QPen(QColor(0xa5, 0x1d, 0x2d), 0.05));
    painter.setBrush(QColor(0xe0, 0x1b, 0x24));
    painter.drawEllipse(QRectF(0.04, 0.04, 0.92, 0.92));
    painter.setPen(QPen(Qt::white, 0.13, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(0.33, 0.33), QPointF(0.67, 0.67));
    painter.drawLine(QPointF(0.67, 0.33), QPointF(0.33, 0.67));
}

QImage drawn(MessageIcon icon, int side, qreal devicePixelRatio)
{
    const int pixels = std::max(1, static_cast<int>(std::lround(side * devicePixelRatio)));
    QImage pixmap(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(pixels, pixels);
    switch (icon) {
    case MessageIcon::Warning:
        drawWarning(painter);
        break;
    case MessageIcon::Stop:
        drawStop(painter);
        break;
    case MessageIcon::Information:
        drawInformation(painter);
        break;
    }
    painter.end();
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

} // namespace

QPixmap boxIconPixmap(MessageIcon icon, int side, qreal devicePixelRatio)
{
    // Boxes are shown on the window's thread only. Kept as images, which
    // may outlive the application object.
    static std::map<std::tuple<MessageIcon, int, qreal>, QImage> kept;
    const auto key = std::make_tuple(icon, side, devicePixelRatio);
    auto found = kept.find(key);
    if (found == kept.end()) {
        found = kept.emplace(key, drawn(icon, side, devicePixelRatio)).first;
    }
    return QPixmap::fromImage(found->second);
}

} // namespace ptl
