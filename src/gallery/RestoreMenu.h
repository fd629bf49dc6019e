// SPDX-License-Identifier: GPL-3.0-or-later
// The gallery's right-click menu: putting back the plane's kept skin files
// (install/SkinRestore.h). Its texts and which entries can be chosen follow
// from what the plane has kept; the Qt menu (qt/RestoreMenu.h) only shows
// them.
#pragma once

#include "install/KeptHistory.h"
#include "install/SkinRestore.h"

#include <array>
#include <string>
#include <string_view>

namespace ptl {

struct RestoreMenuEntry {
    std::string text;
    bool enabled = false;
    RestoreChoice choice = RestoreChoice::Original;
};

using RestoreMenuModel = std::array<RestoreMenuEntry, 3>;

// "Put back the original <plane> skin", disabled without an original set
// or while the game folder holds it already; then the entries that walk the
// plane's history back and forth one step, each naming its step ("Undo the
// installation of skin 37", "Undo putting back the original <plane> skin",
// "Undo the deletion of Load190A.dat by the Bf 109E-4's skin 1", "Redo ..."),
// "Undo the latest change" and "Redo the latest undone change" disabled
// while there is none.
// The undo entry, disabled, once the space rule dropped the steps it would
// walk over.
inline constexpr std::string_view undoGoneText =
    "Undo: the older steps were dropped to save disk space";

RestoreMenuModel restoreMenuFor(const KeptSetsOfPlane& sets, std::string_view planeName,
                                std::string_view planeCode = {});

// The "Load to EAW" button's tooltip.
inline constexpr std::string_view loadButtonToolTip =
    "The right-click menu can put the plane's own skin back.";

} // namespace ptl
