// SPDX-License-Identifier: GPL-3.0-or-later
// The selection of a skin by a click on a gallery cell.
#pragma once

#include "state/Module1.h"

namespace ptl {

// Sets selectedSkin to the skin that cell k (0..19) shows: entry k on a
// one-page gallery, pageStart + k on a gallery of several pages. A cell that
// shows no skin of the current result selects no skin (selectedSkin 0).
void selectSkinOfCell(Module1& state, int cell, bool severalPages);

} // namespace ptl
