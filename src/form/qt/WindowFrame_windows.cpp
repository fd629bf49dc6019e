// SPDX-License-Identifier: GPL-3.0-or-later
// The frame on Windows: Qt works it out from the window's style when the
// native window is made, before it is shown, and it does not change later.
#include "form/qt/WindowFrame.h"

#include <QWindow>

namespace ptl {

class WindowFrame::Watch {};

WindowFrame::WindowFrame(QWidget& window) : WindowFrame(window, Answer::Awaited) {}

WindowFrame::WindowFrame(QWidget& window, Answer) : window_(&window)
{
    window.winId(); // creates the native window
    if (const QWindow* handle = window.windowHandle()) {
        const QMargins margins = handle->frameMargins();
        margins_ = {margins.left(), margins.top(), margins.right(), margins.bottom()};
    }
}

WindowFrame::~WindowFrame() = default;

void WindowFrame::settle() {}

void WindowFrame::frameToldAgain() {}

} // namespace ptl
