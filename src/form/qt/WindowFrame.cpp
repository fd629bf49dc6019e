// SPDX-License-Identifier: GPL-3.0-or-later
#include "form/qt/WindowFrame.h"

#include <QWidget>

namespace ptl {

void WindowFrame::onChange(std::function<void()> changed)
{
    changed_ = std::move(changed);
}

void placeOuter(QWidget& window, const PixelRect& outer, const FrameMargins& frame)
{
    const PixelRect client = clientOf(outer, frame);
    window.setFixedSize(client.width, client.height);
    // A client rectangle: the window system keeps the client where it is
    // put and draws the frame around it (static gravity on X11).
    window.setGeometry(client.left, client.top, client.width, client.height);
}

} // namespace ptl
