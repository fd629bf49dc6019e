// SPDX-License-Identifier: GPL-3.0-or-later
// The frame that the window system draws around a top-level window, known
// before the window is first shown, so that it can be mapped where the
// program wants its outer rectangle and never be seen elsewhere first.
//
// On X11 the window manager is asked for its estimate before mapping
// (_NET_REQUEST_FRAME_EXTENTS) and tells the real frame as a property
// (_NET_FRAME_EXTENTS) once it has framed the window, which may come after
// the first event pass and with no move event; the watch reports that. On
// Windows the frame follows from the window's style as soon as it exists.
// Without a window manager, or on a platform without frames (offscreen),
// the frame is empty. The platform parts are in WindowFrame_posix.cpp and
// WindowFrame_windows.cpp.
#pragma once

#include "form/WindowPlacement.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ptl {

class WindowFrame {
public:
    // Creates the native window of `window` (a top-level widget, not yet
    // shown) and finds the frame it will get.
    explicit WindowFrame(QWidget& window);
    // The same, but only asks: settle() takes the answer, so that the
    // window manager works on it while the program goes on.
    enum class Answer { Awaited, Later };
    WindowFrame(QWidget& window, Answer answer);
    // Waits for the answer asked for, if it is not in yet.
    void settle();
    ~WindowFrame();
    WindowFrame(const WindowFrame&) = delete;
    WindowFrame& operator=(const WindowFrame&) = delete;

    const FrameMargins& margins() const { return margins_; }

    // Called, with margins() updated, whenever the window system gives the
    // window a frame other than the one known so far.
    void onChange(std::function<void()> changed);

private:
    class Watch;
    // The window system has told the frame (again).
    void frameToldAgain();

    QPointer<QWidget> window_;
    FrameMargins margins_;
    bool asked_ = false; // an estimate asked for and not yet taken
    std::unique_ptr<Watch> watch_;
    std::function<void()> changed_;
};

// Sets a top-level widget's client rectangle, so that with this frame its
// outer rectangle is `outer`; the size is fixed (the user cannot resize).
void placeOuter(QWidget& window, const PixelRect& outer, const FrameMargins& frame);

} // namespace ptl
