// SPDX-License-Identifier: GPL-3.0-or-later
// What to tell a player whose game folder refuses to be written because of
// its permissions. On Windows the usual cause is a game installed under the
// Program Files folders, which only administrators may change.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ptl::platform {

// The folders that Windows keeps for installed programs (Program Files and
// Program Files (x86)); none elsewhere.
std::vector<std::filesystem::path> programFilesFolders();

// The one sentence that says what to do about a folder that cannot be
// written, naming the Program Files folder it lies under, if any.
std::string writePermissionAdvice(const std::filesystem::path& folder,
                                  const std::vector<std::filesystem::path>& protectedFolders);

} // namespace ptl::platform
