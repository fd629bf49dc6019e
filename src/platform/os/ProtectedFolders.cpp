// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/ProtectedFolders.h"

#include "platform/names/LetterCase.h"
#include "platform/os/NativeFiles.h"

namespace ptl::platform {

namespace {

namespace fs = std::filesystem;

std::string foldedComponent(const fs::path& component)
{
    // The root directory may be spelled "/" or "\"; both become "\", so that C:/Games and C:\Games
    // compare equal.
    const std::string text = fold(native::textFromName(component));
    return text == "/" ? "\\" : text;
}

// Component by component, letter case ignored, as Windows compares names.
bool liesUnder(const fs::path& folder, const fs::path& base)
{
    auto inFolder = folder.begin();
    for (const fs::path& component : base) {
        if (component.empty()) {
            continue; // a trailing separator
        }
        // Whole components are compared, so "C:\Program Files (x86)" does not lie under
        // "C:\Program Files". A folder equal to the base does.
        if (inFolder == folder.end() || foldedComponent(*inFolder) != foldedComponent(component)) {
            return false;
        }
        ++inFolder;
    }
    // An empty base meets no mismatch above and would otherwise contain every folder.
    return !base.empty();
}

} // namespace

std::string writePermissionAdvice(const fs::path& folder,
                                  const std::vector<fs::path>& protectedFolders)
{
    for (const fs::path& base : protectedFolders) {
        if (liesUnder(folder, base)) {
            return "It lies under " + native::textFromPath(base) +
                   ", which Windows lets only administrators change: start Paintloupe as "
                   "administrator, or move the game to a folder of its own such as C:\\Games\\EAW.";
        }
    }
    return "Start Paintloupe as administrator, or keep the game in a folder of its own such as "
           "C:\\Games\\EAW.";
}

} // namespace ptl::platform
