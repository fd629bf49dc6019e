// SPDX-License-Identifier: GPL-3.0-or-later
// The gallery's own small widgets: a thumbnail cell that reports clicks and
// the selection frame drawn around a thumbnail.
#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>

namespace ptl {

// A thumbnail takes the keyboard focus (the grid's Tab stop, the arrow
// keys, Home and End), shows it as a dashed black-and-white line just
// inside its border, which no picture and not the yellow selection frame
// can hide, and takes Space and Enter as a click.
class ThumbnailCell : public QLabel {
    Q_OBJECT
public:
    ThumbnailCell(QWidget* parent, bool border);

    // The size that a picture must have to fill the cell pixel for pixel.
    QSize pictureSizeInDevicePixels() const;

    // The focus line's distance from the cell's edge, in logical pixels.
    static constexpr int focusInset = 6; // clear of the selection frame's line

signals:
    void clicked();
    // An arrow key: -1 left, +1 right, -5 up, +5 down.
    void stepRequested(int delta);
    // Home (false) or End (true): the grid's first or last cell.
    void edgeRequested(bool last);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool border_;
    bool pressed_ = false;
};

// A cell's caption: one line in a box. The label keeps the whole text it
// was given; a text wider than the box is drawn ending in an ellipsis, never
// cut through a letter.
class CaptionLabel : public QLabel {
    Q_OBJECT
public:
    explicit CaptionLabel(QWidget* parent);

    // Where the text is drawn, inside the border.
    QRect textArea() const;
    // The text as drawn.
    QString drawnText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A rectangle outline; clicks pass through it to the thumbnail below.
class SelectionFrame : public QWidget {
    Q_OBJECT
public:
    SelectionFrame(QWidget* parent, QColor colour, int lineWidth);

    QColor colour() const { return colour_; }
    int lineWidth() const { return lineWidth_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
    int lineWidth_;
};

} // namespace ptl
