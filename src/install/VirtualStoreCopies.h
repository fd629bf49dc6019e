// SPDX-License-Identifier: GPL-3.0-or-later
// Before an installation or a restore: copies of the files it writes,
// deletes or keeps that Windows holds for the game in the player's
// VirtualStore folder (platform/os/VirtualStore.h). The game would go on using
// those copies, whatever the installation puts into the game folder, so the
// player is asked first.
#pragma once

#include "install/ChangeFolders.h"
#include "install/KeptHistory.h"
#include "install/KeptSkins.h"
#include "state/Module1.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ptl {

// The question for a VirtualStore folder holding copies of `names`:
// the folder, the files, what it means, and `goOn` ("Install skin 12
// all the same?").
std::string virtualStoreQuestion(const std::string& folder, const std::vector<std::string>& names,
                                 std::string_view goOn);

// The question before "Load to EAW" of state.selectedSkin, or none when no
// copy stands in the way (always none off Windows); of the game folder and
// the store as the click resolved them, or as state names them.
std::optional<std::string> virtualStoreQuestionForInstall(const Module1& state,
                                                          const ChangeFolders& folders,
                                                          std::string_view planeCode);
std::optional<std::string> virtualStoreQuestionForInstall(const Module1& state,
                                                          std::string_view planeCode);

// The same before the plane's original set, or the step that undo or redo
// puts back, is put back.
std::optional<std::string> virtualStoreQuestionForRestore(const ChangeFolders& folders,
                                                          std::string_view planeCode,
                                                          RestoreChoice choice);
std::optional<std::string> virtualStoreQuestionForRestore(const Module1& state,
                                                          std::string_view planeCode,
                                                          RestoreChoice choice);

} // namespace ptl
