// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/qt/FormLabel.h"

#include "form/qt/WholeBorder.h"

#include <QPainter>
#include <QStyle>

namespace ptl {

FormLabel::FormLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void FormLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                          isEnabled(), text(), foregroundRole());
    if (frameShape() != QFrame::NoFrame) {
        drawWholeBorder(painter, *this, palette().color(QPalette::WindowText));
    }
}

} // namespace ptl
