// SPDX-License-Identifier: GPL-3.0-or-later
#include "state/qt/BoxIcons.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <tuple>

namespace ptl {

namespace {

// The shapes are filled polygons only, their points worked out here: arcs,
// rounded corners and round pen caps would call the maths library's sine
// and cosine, whose code pages cost a box more memory than its picture.
constexpr int circlePoints = 64;
constexpr double pi = 3.14159265358979323846;

// Sine by its series, good to 1e-12 over a quarter turn and beyond.
constexpr double seriesSine(double x)
{
    double term = x;
    double sum = x;
    for (int k = 1; k < 12; ++k) {
        term *= -x * x / ((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}

struct UnitPoint {
    double x;
    double y;
};

// The unit circle's points, worked out while compiling.
constexpr std::array<UnitPoint, circlePoints> unitCircle = [] {
    std::array<UnitPoint, circlePoints> points{};
    for (int i = 0; i < circlePoints; ++i) {
        const double angle = 2 * pi * i / circlePoints - pi; // in [-pi, pi)
        points[static_cast<std::size_t>(i)] = {seriesSine(angle + pi / 2), seriesSine(angle)};
    }
    return points;
}();

void fillDisc(QPainter& painter, QPointF centre, double radius, const QColor& colour)
{
    QPolygonF disc;
    disc.reserve(circlePoints);
    for (const UnitPoint& p : unitCircle) {
        disc << QPointF(centre.x() + radius * p.x, centre.y() + radius * p.y);
    }
    painter.setBrush(colour);
    painter.drawPolygon(disc);
}

void fillBar(QPainter& painter, const QRectF& bar, const QColor& colour)
{
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF(bar));
}

// A bar of this width from one point to another.
void fillStroke(QPainter& painter, QPointF from, QPointF to, double width, const QColor& colour)
{
    const QPointF along = to - from;
    const double length = std::sqrt(QPointF::dotProduct(along, along));
    const QPointF across(-along.y() * width / 2 / length, along.x() * width / 2 / length);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF({from + across, to + across, to - across, from - across}));
}

// Shapes on a square of side 1, scaled to the picture by the painter.
void drawWarning(QPainter& painter)
{
    // A yellow triangle with a dark edge and a dark exclamation mark.
    painter.setBrush(QColor(0x9c, 0x6e, 0x03));
    painter.drawPolygon(QPolygonF({{0.5, 0.02}, {1.0, 0.93}, {0.0, 0.93}}));
    painter.setBrush(QColor(0xf6, 0xc3, 0x18));
    painter.drawPolygon(QPolygonF({{0.5, 0.11}, {0.925, 0.885}, {0.075, 0.885}}));
    const QColor mark(0x24, 0x1f, 0x31);
    fillBar(painter, QRectF(0.445, 0.32, 0.11, 0.34), mark);
    fillDisc(painter, {0.5, 0.76}, 0.06, mark);
}

void drawInformation(QPainter& painter)
{
    // A blue disc with a white "i".
    fillDisc(painter, {0.5, 0.5}, 0.48, QColor(0x1a, 0x5f, 0xb4));
    fillDisc(painter, {0.5, 0.5}, 0.44, QColor(0x35, 0x84, 0xe4));
    fillDisc(painter, {0.5, 0.265}, 0.065, Qt::white);
    fillBar(painter, QRectF(0.44, 0.4, 0.12, 0.4), Qt::white);
}

void drawStop(QPainter& painter)
{
    // A red disc with a white cross.
    fillDisc(painter, {0.5, 0.5}, 0.48, QColor(0xa5, 0x1d, 0x2d));
    fillDisc(painter, {0.5, 0.5}, 0.44, QColor(0xe0, 0x1b, 0x24));
    fillStroke(painter, {0.31, 0.31}, {0.69, 0.69}, 0.13, Qt::white);
    fillStroke(painter, {0.69, 0.31}, {0.31, 0.69}, 0.13, Qt::white);
}

QImage drawn(MessageIcon icon, int side, qreal devicePixelRatio)
{
    const int pixels = std::max(1, static_cast<int>(side * devicePixelRatio + 0.5));
    QImage pixmap(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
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
