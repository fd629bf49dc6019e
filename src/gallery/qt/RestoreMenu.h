// The gallery's right-click menu on screen (gallery/RestoreMenu.h): shown at
// a point of the screen, it puts back the chosen set and reports a failure
// as "Load to EAW" does; a restore that went through shows nothing.
#pragma once

#include <QPoint>

class QWidget;

namespace ptl {

class WindowSwitchboard;

void showRestoreMenu(QWidget& window, WindowSwitchboard& windows, const QPoint& globalPosition);

} // namespace ptl
