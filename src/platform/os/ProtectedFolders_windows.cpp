// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/ProtectedFolders.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

namespace ptl::platform {

std::vector<std::filesystem::path> programFilesFolders()
{
    std::vector<std::filesystem::path> folders;
    for (const KNOWNFOLDERID* id : {&FOLDERID_ProgramFiles, &FOLDERID_ProgramFilesX86}) {
        PWSTR found = nullptr;
        if (SUCCEEDED(::SHGetKnownFolderPath(*id, KF_FLAG_DEFAULT, nullptr, &found))) {
            // Copies the text, since the shell's buffer is freed below.
            folders.emplace_back(found);
        }
        ::CoTaskMemFree(found); // also when it failed
    }
    return folders;
}

} // namespace ptl::platform
