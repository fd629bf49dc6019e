// Putting a plane's kept set back (KeptSkins.h): its current skin files go
// as an installation's deletions would take them, and so do the files the
// installations since that set made; the set's files come back under their
// own names. One undoable whole, with the installation's crash safety and
// its failure messages (InstallSteps.h).
#pragma once

#include "edition/EditionProfile.h"
#include "install/KeptSkins.h"
#include "install/SkinInstaller.h"
#include "state/Module1.h"

#include <optional>
#include <string_view>

namespace ptl {

// The sets a plane has, whole, for the gallery's menu.
struct KeptSetsOfPlane {
    std::optional<KeptManifest> original;
    std::optional<KeptManifest> previous;
};
KeptSetsOfPlane keptSetsOf(const Module1& state, std::string_view planeCode);

// Puts the set back. Afterwards the previous set is gone (the installation
// it undid is no longer in place); the original set stays.
InstallOutcome restoreKeptSet(const Module1& state, const EditionProfile& profile,
                              std::string_view planeCode, KeptSet set);

} // namespace ptl
