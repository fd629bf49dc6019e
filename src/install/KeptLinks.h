// SPDX-License-Identifier: GPL-3.0-or-later
// The places of a plane's kept files (KeptSkins.h) in every state a set
// passes through, and the links found there. A link where the kept files
// should be is not ours: nothing is read or changed through it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ptl {

// A set's folder while it is staged (".new-previous") and while the set it
// replaced waits to go (".old-previous").
std::string stagedSetName(std::string_view set);
std::string retiredSetName(std::string_view set);

// A step of the plane's history (KeptHistory.h) in any of its states:
// "step-3", ".new-step-3", ".old-step-3".
bool isStepFolderName(std::string_view name);

// The first link found where the plane's kept files or their folders
// should be (Kept itself, the plane's folder, a set or a step in any of its states, a
// file of a set, the content folder of the kept bytes or a file in it), as the path's text; nothing
// when there is none. Such a link is not ours: nothing is changed through it or read from it, and
// the change that would touch it is refused.
std::optional<std::string> linkAmongKeptFiles(const std::filesystem::path& planeFolder);
// The same for one set ("original", "previous") and the folders above it: a
// link in the other set or in a step of the history does not hide this one.
std::optional<std::string> linkAmongSetFiles(const std::filesystem::path& planeFolder,
                                             std::string_view set);
// The same for the steps of the plane's history.
std::optional<std::string> linkAmongSteps(const std::filesystem::path& planeFolder);

} // namespace ptl
