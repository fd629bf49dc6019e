// SPDX-License-Identifier: GPL-3.0-or-later
#include "SkinPicture.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace ptl::demo {
namespace {

constexpr int pictureWidth = 1024;
constexpr int pictureHeight = 768;
constexpr int jpegQuality = 80;
constexpr int photographQuality = 63; // with the grain below: about 100 KB

void save(const QImage& image, const QString& file)
{
    if (!image.save(file, "JPG", jpegQuality))
        throw std::runtime_error("cannot write the picture " + file.toStdString() +
                                 " (is Qt's JPEG plugin installed?)");
}

// Draws with the painter's current pen, so the caller sets one first: with Qt::NoPen no text would
// appear. The font stays set on the painter.
void drawCentred(QPainter& painter, const QRect& area, int pixelSize, bool bold,
                 const QString& text)
{
    QFont font("Liberation Sans");
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    painter.setFont(font);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, text);
}

} // namespace

void writeSkinPicture(const QString& file, const QString& planeText, int skinNumber,
                      const QString& skinName, const QColor& colour)
{
    QImage image(pictureWidth, pictureHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // A new QImage holds uninitialised pixels, so the fill with this gradient must cover all of it
    // before anything else is drawn.
    QLinearGradient sky(0, 0, 0, pictureHeight);
    sky.setColorAt(0, colour.lighter(150));
    sky.setColorAt(1, colour.darker(160));
    painter.fillRect(image.rect(), sky);

    // A plain plane silhouette, so the thumbnail reads as a skin at a glance.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour.darker(250));
    painter.drawEllipse(QRect(212, 420, 600, 90));              // fuselage
    painter.drawRoundedRect(QRect(432, 340, 160, 250), 30, 30); // wings
    painter.drawRoundedRect(QRect(222, 390, 60, 150), 20, 20);  // tail

    // Also ends the Qt::NoPen set for the shapes. The text areas span 40 to 320 and 600 to 750
    // from the top, clear of the silhouette at 340 to 590.
    painter.setPen(colour.lightness() > 140 ? Qt::black : Qt::white);
    drawCentred(painter, QRect(0, 40, pictureWidth, 120), 84, true, planeText);
    drawCentred(painter, QRect(0, 160, pictureWidth, 160), 140, true, QString::number(skinNumber));
    drawCentred(painter, QRect(40, 600, pictureWidth - 80, 150), 56, false, skinName);
    painter.end();
    save(image, file);
}

void writePhotographicPicture(const QString& file, int skinNumber, const QColor& colour)
{
    QImage image(pictureWidth, pictureHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, pictureWidth, pictureHeight);
    sky.setColorAt(0, colour.lighter(150));
    sky.setColorAt(1, colour.darker(160));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour.darker(250));
    painter.drawEllipse(QRect(212, 420, 600, 90));
    painter.drawRoundedRect(QRect(432, 340, 160, 250), 30, 30);
    painter.end();
    // Grain: each pixel moved by a small random amount, as film and sensor
    // noise do; it is what makes a photograph expensive to decode.
    std::uint32_t state = 2463534242u + static_cast<std::uint32_t>(skinNumber) * 2654435761u;
    constexpr int grain = 16;
    for (int y = 0; y < pictureHeight; ++y) {
        // Format_RGB32 stores a pixel in 32 bits, which is what lets a row be read as QRgb.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < pictureWidth; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // The remainder is 0 to 32, so the shift is -16 to 16. The cast comes before the
            // subtraction because an unsigned result would wrap below zero.
            const int shift = static_cast<int>(state % (2 * grain + 1)) - grain;
            // One shift for all three channels makes the grain light and dark rather than
            // coloured. The clamp is needed because qRgb() keeps just the low 8 bits: 250 + 16 =
            // 266 would become 10.
            const QRgb p = line[x];
            line[x] =
                qRgb(std::clamp(qRed(p) + shift, 0, 255), std::clamp(qGreen(p) + shift, 0, 255),
                     std::clamp(qBlue(p) + shift, 0, 255));
        }
    }
    if (!image.save(file, "JPG", photographQuality))
        throw std::runtime_error("cannot write the picture " + file.toStdString() +
                                 " (is Qt's JPEG plugin installed?)");
}

void writePlaceholderPicture(const QString& file, const QString& caption)
{
    QImage image(pictureWidth, pictureHeight, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    QPainter painter(&image);
    painter.setPen(Qt::white);
    drawCentred(painter, image.rect(), 120, true, caption);
    painter.end();
    save(image, file);
}

} // namespace ptl::demo
