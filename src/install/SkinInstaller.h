// "Load to EAW": replaces the plane's skin files in the game folder with the
// selected skin's files from the store. A failure of the .tpc group leaves the
// game folder exactly as it was before the installation.
#pragma once

#include "edition/EditionProfile.h"
#include "state/Module1.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ptl {

struct InstallOutcome {
    bool attempted = false;                 // false when no skin is selected
    std::optional<std::string> stopMessage; // the .tpc group failed: its cause
    std::vector<std::string> skippedCopies; // "P109E.3dz: Permission denied", one per failed copy
    std::string reportText() const;         // the box listing skippedCopies; empty when none
};

// Installs state.selectedSkin for planeCode from state.skinDir into state.gameDir.
InstallOutcome installSelectedSkin(const Module1& state, const EditionProfile& profile,
                                   std::string_view planeCode);

} // namespace ptl
