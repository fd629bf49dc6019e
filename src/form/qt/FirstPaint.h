// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting for a window's first paint: a window that is shown and then holds
// the thread (a scan of a large folder) is seen blank, or not at all, until
// its first paint has reached the window system.
#pragma once

#include <chrono>

class QWidget;

namespace ptl {

// Runs the events (user input excepted) of a window just shown until it has
// been painted and its picture handed to the window system, or until the
// limit has passed (a window system that never exposes it: minimised, or no
// screen at all).
void waitForFirstPaint(QWidget& window,
                       std::chrono::milliseconds limit = std::chrono::milliseconds(1000));

} // namespace ptl
