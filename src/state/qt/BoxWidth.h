// SPDX-License-Identifier: GPL-3.0-or-later
// A message box as wide as its title needs. A box sizes itself to its text
// and buttons only, so a short text ("Error 53:" and "File not found")
// gives a box so narrow that the window manager shortens its title
// ("Plo…e1" for "Ploupe1"), beside the icon and the title bar's buttons on
// either side.
#pragma once

class QMessageBox;

namespace ptl {

// The least width that shows the box's title whole: the title in a bold
// face, beside room for a title bar's icon and buttons on both sides.
int widthForTitle(const QMessageBox& box);

// Makes the box at least that wide; call once its title is set.
void widenForTitle(QMessageBox& box);

} // namespace ptl
