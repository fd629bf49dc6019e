// "Load to EAW": replaces the plane's skin files in the game folder with the
// selected skin's files from the store. A failure of the .tpc group leaves the
// game folder exactly as it was before the installation, and so does a crash,
// a kill or a power cut at any point, once the program has started again
// (InstallRecovery.h); SkinInstaller.cpp says how. What it deletes or
// overwrites is kept for the plane in the program's folder (KeptSkins.h).
#pragma once

#include "edition/EditionProfile.h"
#include "state/Module1.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

enum class KeepReplaced { Yes, No };

// Installs state.selectedSkin for planeCode from state.skinDir into state.gameDir.
// KeepReplaced::No: what it replaces is not kept (the player said so when
// it could not be); the crash safety is the same.
InstallOutcome installSelectedSkin(const Module1& state, const EditionProfile& profile,
                                   std::string_view planeCode,
                                   KeepReplaced keep = KeepReplaced::Yes);

// The question box's text when keepingRefused is set.
std::string installAnywayQuestion(const InstallOutcome& outcome, std::int16_t skin);

} // namespace ptl
