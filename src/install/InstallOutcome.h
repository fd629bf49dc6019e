// SPDX-License-Identifier: GPL-3.0-or-later
// What an installation or a restore tells the player afterwards.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ptl {

struct InstallOutcome {
    bool attempted = false;                 // false when no skin is selected
    std::optional<std::string> stopMessage; // the .tpc group failed: its cause
    // One line per failed copy of the .3dz, Load and vcg groups, naming the
    // file and the platform's reason.
    std::vector<std::string> skippedCopies;
    // Set when the installation's own keeping folder could not be removed
    // after a successful installation: says where it is.
    std::optional<std::string> leftBehind;
    // The files it replaces could not be kept (where, and why): nothing was
    // installed, and the player may install without keeping them.
    std::optional<std::string> keepingRefused;
    // An earlier installation that was cut short and has been undone first.
    std::optional<std::string> recoveredFirst;
    // Whatever else the player should hear of once (names in the kept
    // files that were ignored).
    std::vector<std::string> notes = {};
    // The one information box that tells recoveredFirst, lists skippedCopies
    // and tells leftBehind;
    // empty when there is nothing to tell.
    std::string reportText() const;
};

} // namespace ptl
