// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/qt/DefaultPrinter.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPixmap>

namespace ptl {

bool paintWindowPage(QPagedPaintDevice& device, const QPixmap& image)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        return false;
    }
    const QRect page = painter.viewport();
    QSize size = image.size();
    // An 800 x 600 image on a 4000 x 6000 page becomes 4000 x 3000.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(page.topLeft(), size), image);
    return painter.end();
}

} // namespace ptl
