// SPDX-License-Identifier: GPL-3.0-or-later
// The gallery at a fractional scale (QT_SCALE_FACTOR 1.25 on a 1280 x 720
// screen, 1.5 on 1366 x 768, set by this test's CTest entries) with DejaVu
// Sans as the only face: every edge of every cell's border is drawn, on a
// full page and on a last page with "No Skin" cells, and the headings end
// inside the window. Measured on the window as drawn, in screen pixels: from
// the middle of a picture or a caption outwards, the last pixel before the
// window's ground must be the border's black.
#include "gallery/qt/GalleryGuiFixture.h"

#include <QFontInfo>
#include <QScreen>

namespace ptl::test {
namespace {

const QColor ground(255, 192, 128); // the window's background

bool isGround(QColor seen)
{
    return std::abs(seen.red() - ground.red()) < 4 && std::abs(seen.green() - ground.green()) < 4 &&
           std::abs(seen.blue() - ground.blue()) < 4;
}

bool isBorder(QColor seen)
{
    return seen.lightness() < 60;
}

// From `from` (screen pixels) in steps of `step` to the last pixel before
// the ground; an invalid point where the image ends first.
QPoint lastBeforeGround(const QImage& image, QPoint from, QPoint step)
{
    QPoint at = from;
    while (image.rect().contains(at + step)) {
        if (isGround(image.pixelColor(at + step))) {
            return at;
        }
        at += step;
    }
    return {-1, -1};
}

// The four edges around the middle of `widget`, as the window shows them.
void expectWholeBorder(const QImage& window, const QWidget* widget, const char* what)
{
    const QString name = QString::fromLatin1(what) + QLatin1Char(' ') + widget->objectName();
    SCOPED_TRACE(name.toStdString());
    const qreal ratio = window.devicePixelRatio();
    const QPointF middle = QPointF(widget->geometry().center()) * ratio;
    const QPoint start(qRound(middle.x()), qRound(middle.y()));
    for (const QPoint step : {QPoint(-1, 0), QPoint(1, 0), QPoint(0, -1), QPoint(0, 1)}) {
        const QPoint edge = lastBeforeGround(window, start, step);
        ASSERT_TRUE(window.rect().contains(edge))
            << "no ground beyond " << step.x() << "," << step.y();
        const QColor seen = window.pixelColor(edge);
        EXPECT_TRUE(isBorder(seen)) << "edge " << step.x() << "," << step.y() << " at " << edge.x()
                                    << "," << edge.y() << " is " << seen.name().toStdString();
    }
}

class ScaledGallery : public GalleryGui {};

TEST_F(ScaledGallery, EveryCellBorderIsWholeAndTheHeadingsEndInsideTheWindow)
{
    const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
    ASSERT_TRUE(scale == 1.25 || scale == 1.5) << "run by the CTest entries with a scale";
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), scale);

    result(23); // two pages: the last one with three "No Skin" cells
    GalleryWindow& g = open();
    for (const bool lastPage : {false, true}) {
        SCOPED_TRACE(lastPage ? "last page" : "first page");
        if (lastPage) {
            click(g.command1(gallery::nextButton));
            ASSERT_EQ(g.label1(3)->text(), "No Skin");
        }
        const QImage window = g.grab().toImage();
        ASSERT_DOUBLE_EQ(window.devicePixelRatio(), scale);
        int cells = 0;
        for (int k = 0; k < gallery::cellCount; ++k) {
            if (g.image1(k)->isVisible()) {
                expectWholeBorder(window, g.image1(k), "picture");
                expectWholeBorder(window, g.label1(k), "caption");
                ++cells;
            }
        }
        EXPECT_EQ(cells, lastPage ? 5 : 20);
        for (const QLabel* heading : {g.label2(), g.label4(), g.label3()}) {
            SCOPED_TRACE(heading->text().toStdString());
            EXPECT_EQ(QFontInfo(heading->font()).family(), "DejaVu Sans");
            expectWholeBorder(window, heading, "heading");
            EXPECT_LE(heading->geometry().right(), g.width() - 1 - 4) << "inside the window";
            EXPECT_GE(heading->width(), heading->sizeHint().width()) << "the text is whole";
        }
        EXPECT_LT(g.label2()->geometry().right(), g.label4()->x());
        EXPECT_LT(g.label4()->geometry().right(), g.label3()->x());
    }
}

} // namespace
} // namespace ptl::test
