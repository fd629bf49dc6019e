// SPDX-License-Identifier: GPL-3.0-or-later
// The message boxes' warning, information and stop icons, drawn by the
// program: the platform's own would be looked up in the icon theme at every
// box, thousands of file look-ups before the box shows.
#pragma once

#include "state/DesktopSeams.h"

#include <QPixmap>

namespace ptl {

// The icon, `side` logical pixels square, sharp at the device pixel ratio
// given. Drawn at the first request for that icon, size and ratio, then
// kept for the program's run.
QPixmap boxIconPixmap(MessageIcon icon, int side, qreal devicePixelRatio);

} // namespace ptl
