// SPDX-License-Identifier: GPL-3.0-or-later
// Putting a plane's kept set back (KeptSkins.h): each file the set holds
// comes back under its own name, letter case, bytes and mode, and each name
// the set says was not there goes; files the set does not name stay as
// they are. What the restore deletes or overwrites is kept as the plane's
// previous set, exactly as an installation keeps what it replaces, so the
// restore can itself be undone. One undoable whole, with the installation's
// crash safety and its failure messages (Replacement.h).
#pragma once

#include "edition/EditionProfile.h"
#include "install/InstallOutcome.h"
#include "install/KeptSkins.h"
#include "state/Module1.h"

#include <optional>
#include <string_view>

namespace ptl {

// The sets a plane has, whole, for the gallery's menu.
struct KeptSetsOfPlane {
    std::optional<KeptManifest> original;
    std::optional<KeptManifest> previous;
    // The game folder already holds exactly the original set.
    bool originalInPlace = false;
};
KeptSetsOfPlane keptSetsOf(const Module1& state, std::string_view planeCode);

// Puts the set back. Afterwards the previous set holds what the restore
// replaced; the original set stays.
InstallOutcome restoreKeptSet(const Module1& state, const EditionProfile& profile,
                              std::string_view planeCode, KeptSet set);

} // namespace ptl
