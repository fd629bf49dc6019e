// SPDX-License-Identifier: GPL-3.0-or-later
// Putting a plane's kept files back: its original set (KeptSkins.h), or the
// step of its history (KeptHistory.h) that undo or redo puts back. Each file
// the set or step holds comes back under its own name, letter case, bytes
// and mode, once its bytes are checked against their hash, and each name it
// says was not there goes; files it does not name stay as they are. What
// the restore deletes or overwrites becomes a new step of the plane's
// history, exactly as an installation keeps what it replaces, so the restore
// can itself be undone. One undoable whole, with the installation's crash
// safety and its failure messages (Replacement.h).
#pragma once

#include "edition/EditionProfile.h"
#include "install/ChangeFolders.h"
#include "install/InstallOutcome.h"
#include "install/KeptHistory.h"
#include "install/KeptSkins.h"
#include "state/Module1.h"

#include <optional>
#include <string_view>

namespace ptl {

// What a plane has kept, for the gallery's menu.
struct KeptSetsOfPlane {
    std::optional<KeptManifest> original;
    std::optional<HistoryStep> undo; // the step the next undo puts back
    std::optional<HistoryStep> redo; // the step the next redo puts back
    // The game folder already holds exactly the original set.
    bool originalInPlace = false;
    // The space rule dropped steps after the undo's: undo goes no further.
    bool undoBeyondDropped = false;
};
KeptSetsOfPlane keptSetsOf(const ChangeFolders& folders, std::string_view planeCode);
KeptSetsOfPlane keptSetsOf(const Module1& state, std::string_view planeCode);

// Why undo goes no further, for its box and the menu.
inline constexpr std::string_view olderStepsGone =
    "The older steps of the plane's history were dropped to keep Paintloupe's kept files under "
    "1 GiB and 10 % of the free disk space, so undo no longer reaches back that far; the original "
    "skin can still be put back.";

// Puts the original set or the undo's or redo's step back, in the folders
// as the click resolved them (or as state names them). Afterwards the
// plane's history has one step more; the original set stays.
InstallOutcome restoreKeptSet(const Module1& state, const EditionProfile& profile,
                              const ChangeFolders& folders, std::string_view planeCode,
                              RestoreChoice choice);
InstallOutcome restoreKeptSet(const Module1& state, const EditionProfile& profile,
                              std::string_view planeCode, RestoreChoice choice);

} // namespace ptl
