// SPDX-License-Identifier: GPL-3.0-or-later
// "Load to EAW": replaces the plane's skin files in the game folder with the
// selected skin's files from the store. A failure of the .tpc group leaves the
// game folder exactly as it was before the installation, and so does a crash,
// a kill or a power cut at any point, once the program has started again
// (InstallRecovery.h); transaction/FileTransaction.h says how. What it deletes or
// overwrites is kept for the plane in the program's folder (KeptSkins.h).
#pragma once

#include "edition/EditionProfile.h"
#include "install/ChangeFolders.h"
#include "install/InstallOutcome.h"
#include "state/Module1.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ptl {

enum class KeepReplaced { Yes, No };

// Installs state.selectedSkin for planeCode from the skin store into the
// game folder, as the click resolved them (folders).
// KeepReplaced::No: what it replaces is not kept (the player said so when
// it could not be); the crash safety is the same.
InstallOutcome installSelectedSkin(const Module1& state, const EditionProfile& profile,
                                   const ChangeFolders& folders, std::string_view planeCode,
                                   KeepReplaced keep = KeepReplaced::Yes);
// The same with the folders resolved from state.skinDir, state.gameDir and
// state.programDir here.
InstallOutcome installSelectedSkin(const Module1& state, const EditionProfile& profile,
                                   std::string_view planeCode,
                                   KeepReplaced keep = KeepReplaced::Yes);

// The question box's text when keepingRefused is set.
std::string installAnywayQuestion(const InstallOutcome& outcome, std::int16_t skin);

} // namespace ptl
