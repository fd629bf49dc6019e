// SPDX-License-Identifier: GPL-3.0-or-later
// What the system takes as a path: a game folder may lie deep enough that
// the paths built under it pass the old Windows limit of 260 characters, or
// even what the system takes at all.
#pragma once

#include <filesystem>
#include <string>

namespace ptl::platform::native {

// Whether the path passes what the system takes: on Windows 32,767 UTF-16
// units in its long form ("\\?\"), on POSIX PATH_MAX bytes; or one name in
// it longer than 255 (UTF-16 units on Windows, bytes on POSIX). No such
// path can exist, so the caller says that it is too long rather than that
// it is missing.
bool tooLongForSystem(const std::filesystem::path& path);

#ifdef _WIN32
// The form of the path that the wide Win32 calls take at any length: made
// whole (no '/', no "." or ".."), then "\\?\C:\..." or "\\?\UNC\server\...",
// once it comes near the 260 characters that the plain form is limited to.
// A shorter path is passed as it is, so that nothing changes for it.
std::wstring systemForm(const std::filesystem::path& path);
#endif

} // namespace ptl::platform::native
