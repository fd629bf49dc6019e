// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/VirtualStore.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace ptl::platform {

std::optional<std::filesystem::path> virtualStoreFolderOf(const std::filesystem::path& folder)
{
    const std::wstring drive = folder.root_name().native();
    if (drive.size() != 2 || drive[1] != L':') {
        return std::nullopt; // a network path is never virtualized
    }
    PWSTR found = nullptr;
    std::optional<std::filesystem::path> store;
    if (SUCCEEDED(
            ::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DEFAULT, nullptr, &found))) {
        // relative_path() drops the drive and root: C:\Games\EAW ends in VirtualStore\Games\EAW.
        // With the root kept, operator/ would discard the folders on its left.
        store = std::filesystem::path(found) / L"VirtualStore" / folder.relative_path();
    }
    ::CoTaskMemFree(found);
    return store;
}

} // namespace ptl::platform
