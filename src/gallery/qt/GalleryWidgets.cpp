// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/qt/GalleryWidgets.h"

#include "form/qt/FocusLine.h"
#include "form/qt/WholeBorder.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace ptl {

ThumbnailCell::ThumbnailCell(QWidget* parent, bool border) : QLabel(parent), border_(border)
{
    // The border is drawn over the picture (form/qt/WholeBorder.h); the
    // picture keeps its pixel inside it.
    setFrameShape(QFrame::NoFrame);
    if (border) {
        setContentsMargins(1, 1, 1, 1);
    }
    setScaledContents(true);
    // The keyboard gives the focus; a mouse click does not, so the focus
    // line stays where the keyboard left it. The window lets only the
    // grid's current cell take Tab.
    setFocusPolicy(Qt::TabFocus);
}

QSize ThumbnailCell::pictureSizeInDevicePixels() const
{
    // At a ratio of 1.5, 100 logical pixels become 150; the lower bound of 1 keeps the size valid
    // for a collapsed cell.
    const QSize logical = contentsRect().size();
    const qreal ratio = devicePixelRatioF();
    return QSize(qMax(1, qRound(logical.width() * ratio)),
                 qMax(1, qRound(logical.height() * ratio)));
}

void ThumbnailCell::mousePressEvent(QMouseEvent* event)
{
    // Each press overwrites the flag, so pressing another button while the left one is held
    // cancels the click.
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ThumbnailCell::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    // Cleared before the signal goes out, so a handler finds the cell with no press pending.
    pressed_ = false;
    event->accept();
    if (click) {
        emit clicked();
    }
}

void ThumbnailCell::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier) {
        QLabel::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        if (!event->isAutoRepeat()) {
            emit clicked();
        }
        return;
    case Qt::Key_Left:
        emit stepRequested(-1);
        return;
    case Qt::Key_Right:
        emit stepRequested(1);
        return;
    case Qt::Key_Up:
        emit stepRequested(-5);
        return;
    case Qt::Key_Down:
        emit stepRequested(5);
        return;
    case Qt::Key_Home:
        emit edgeRequested(false);
        return;
    case Qt::Key_End:
        emit edgeRequested(true);
        return;
    default:
        QLabel::keyPressEvent(event);
    }
}

void ThumbnailCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The picture fills every screen pixel inside the border, which at a
    // fractional scale the logical contents rectangle may leave a line short.
    const QPixmap shown = pixmap();
    if (!shown.isNull()) {
        const QTransform toDevice = painter.deviceTransform();
        QRect inside = ownedDeviceRect(painter, *this);
        if (border_) {
            const int line = std::max(1, static_cast<int>(std::lround(toDevice.m11())));
            inside.adjust(line, line, -line, -line);
        }
        painter.save();
        painter.setWorldTransform(toDevice.inverted());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(inside, shown, shown.rect());
        painter.restore();
    }
    if (border_) {
        drawWholeBorder(painter, *this, palette().color(QPalette::WindowText));
    }
    if (!hasFocus()) {
        return;
    }
    drawFocusLine(painter, rect(), focusInset);
}

namespace {
constexpr int captionPadding = 2; // pixels between the border and the text
}

CaptionLabel::CaptionLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QRect CaptionLabel::textArea() const
{
    return contentsRect().adjusted(captionPadding, 0, -captionPadding, 0);
}

QString CaptionLabel::drawnText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, textArea().width());
}

void CaptionLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (frameShape() != QFrame::NoFrame) {
        // In place of the frame's own line, which may drop out at a
        // fractional scale.
        drawWholeBorder(painter, *this, palette().color(QPalette::WindowText));
    }
    style()->drawItemText(&painter, textArea(), static_cast<int>(alignment()), palette(),
                          isEnabled(), drawnText(), foregroundRole());
}

SelectionFrame::SelectionFrame(QWidget* parent, QColor colour, int lineWidth)
    : QWidget(parent), colour_(colour), lineWidth_(lineWidth)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void SelectionFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QPen pen(colour_);
    pen.setWidth(lineWidth_);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The line lies inside the frame's rectangle.
    const int inset = lineWidth_ / 2;
    // drawRect puts the far edges one pixel beyond the rectangle, so an odd width needs one pixel
    // more. With width 3 in a 100-pixel frame the rectangle spans x 1 to 97, the right edge falls
    // at 98 and the pen covers 97 to 99.
    painter.drawRect(rect().adjusted(inset, inset, -inset - (lineWidth_ % 2 == 0 ? 0 : 1),
                                     -inset - (lineWidth_ % 2 == 0 ? 0 : 1)));
}

} // namespace ptl
