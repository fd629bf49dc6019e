// SPDX-License-Identifier: GPL-3.0-or-later
// Windows' file virtualization: a 32-bit program without a manifest (the
// game) that writes into a protected folder such as Program Files gets its
// writes redirected into the player's VirtualStore folder, and from then on
// reads those copies in place of the folder's own files.
#pragma once

#include <filesystem>
#include <optional>

namespace ptl::platform {

// %LOCALAPPDATA%\VirtualStore\<folder without its drive>, where Windows
// keeps such copies for `folder`; none off Windows or for a folder without
// a drive letter.
std::optional<std::filesystem::path> virtualStoreFolderOf(const std::filesystem::path& folder);

} // namespace ptl::platform
