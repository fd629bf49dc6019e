// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/qt/FormButton.h"

#include "form/qt/FocusLine.h"

#include <QKeyEvent>
#include <QPainter>

namespace ptl {

FormButton::FormButton(QWidget* parent) : QPushButton(parent)
{
    setAutoDefault(false);
}

void FormButton::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad's Enter carries KeypadModifier, so that one is masked out.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        // Repeats of a held key are swallowed, giving one click per press.
        if (!event->isAutoRepeat()) {
            click();
        }
        return;
    }
    QPushButton::keyPressEvent(event);
}

void FormButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!hasFocus()) {
        return;
    }
    QPainter painter(this);
    drawFocusLine(painter, rect(), focusInset);
}

} // namespace ptl
