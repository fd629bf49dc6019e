// SPDX-License-Identifier: GPL-3.0-or-later
// What the system takes as a path: a game folder may lie deep enough that
// the paths built under it pass the old Windows limit of 260 characters, or
// even what the system takes at all.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace ptl::platform::native {

// Whether the path passes what the system takes: on Windows 32,767 UTF-16
// units in its long form ("\\?\"), on POSIX PATH_MAX bytes; or one name in
// it longer than 255 (UTF-16 units on Windows, bytes on POSIX). No such
// path can exist, so the caller says that it is too long rather than that
// it is missing.
bool tooLongForSystem(const std::filesystem::path& path);

// The program's own folder when it is too long to be a program's current
// folder at its start (Windows takes 258 characters there; wine then starts
// the program in the Windows folder) and the program runs elsewhere: the
// folder above the current one is then no game folder of the player's, and
// the start says why rather than that Paintloupe is not under the game.
// Empty otherwise, and always on POSIX, which has no such limit.
std::string ownFolderTooLongToStartIn();

#ifdef _WIN32
// The same for the program's path and the current directory as given.
std::string ownFolderTooLongToStartIn(std::wstring_view programPath,
                                      std::wstring_view currentDirectory);

// The form of the path that the wide Win32 calls take at any length: made
// whole (no '/', no "." or ".."), then "\\?\C:\..." or "\\?\UNC\server\...",
// once it comes near the 260 characters that the plain form is limited to.
// A shorter path is passed as it is, so that nothing changes for it.
std::wstring systemForm(const std::filesystem::path& path);
#endif

} // namespace ptl::platform::native
