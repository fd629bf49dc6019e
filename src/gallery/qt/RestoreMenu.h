// SPDX-License-Identifier: GPL-3.0-or-later
// The gallery's right-click menu on screen (gallery/RestoreMenu.h): shown at
// a point of the screen, it hands the chosen entry to its handler
// (gallery::restoreChosen in gallery/GalleryHandlers.h).
#pragma once

#include <QPoint>

class QWidget;

namespace ptl {

class WindowSwitchboard;

void showRestoreMenu(QWidget& window, WindowSwitchboard& windows, const QPoint& globalPosition);

} // namespace ptl
