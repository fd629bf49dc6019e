// SPDX-License-Identifier: GPL-3.0-or-later
// What an entry of a folder is, a link followed to what it leads to, for a
// path of any length (on Windows through its long form, SystemPaths.h).
#pragma once

#include <filesystem>

namespace ptl::platform::native {

enum class EntryType {
    Missing, // nothing there, or a link that leads nowhere
    Folder,
    File,
    Other, // a device, a FIFO or a socket (POSIX)
};
EntryType entryType(const std::filesystem::path& path);

} // namespace ptl::platform::native
