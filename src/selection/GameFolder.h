// SPDX-License-Identifier: GPL-3.0-or-later
// The game folder is the folder above the current directory; the skin store
// lies in it under its short name.
#pragma once

#include "platform/text/Failure.h"
#include "state/Module1.h"

#include <optional>
#include <string>
#include <string_view>

namespace ptl {

inline constexpr std::string_view skinStoreSuffix = "\\Addons\\Flugze~1\\";

// The characters before the last separator of currentDirectory ('\', and on
// POSIX '/' as well): C:\Games\EAW\PtL gives C:\Games\EAW, D:\ gives D:, and
// "/" gives the empty text. Nothing when there is no separator.
std::optional<std::string> gameFolderOf(std::string_view currentDirectory);

// Sets gameDir and skinDir; a failure (and nothing written) when the
// current directory has no separator.
MaybeFailure deriveFolders(Module1& state, std::string_view currentDirectory);

enum class InstallationCheck {
    Present,    // gameDir\eaw.ini exists and opens
    Missing,    // it does not exist: "Incorrect Installation!"
    Unreadable, // it exists but cannot be opened: not an installation fault
    TooLong,    // its path passes what the system takes: said as such
};
InstallationCheck checkInstallation(std::string_view gameDir);

} // namespace ptl
