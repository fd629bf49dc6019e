#include "gallery/qt/GalleryWidgets.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace ptl {

ThumbnailCell::ThumbnailCell(QWidget* parent, bool border) : QLabel(parent)
{
    if (border) {
        setFrameShape(QFrame::Box);
        setLineWidth(1);
    }
    setScaledContents(true);
}

QSize ThumbnailCell::pictureSizeInDevicePixels() const
{
    const QSize logical = contentsRect().size();
    const qreal ratio = devicePixelRatioF();
    return QSize(qMax(1, qRound(logical.width() * ratio)),
                 qMax(1, qRound(logical.height() * ratio)));
}

void ThumbnailCell::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ThumbnailCell::mouseReleaseEvent(QMouseEvent* event)
{
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    event->accept();
    if (click) {
        emit clicked();
    }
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

void CaptionLabel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event); // the border
    QPainter painter(this);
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
    painter.drawRect(rect().adjusted(inset, inset, -inset - (lineWidth_ % 2 == 0 ? 0 : 1),
                                     -inset - (lineWidth_ % 2 == 0 ? 0 : 1)));
}

} // namespace ptl
