// SPDX-License-Identifier: GPL-3.0-or-later
// What the system tells of a file or folder beyond its type (EntryTypes.h),
// for a path of any length (on Windows through its long form, SystemPaths.h).
// A link is followed to what it leads to.
#pragma once

#include "platform/text/Failure.h"

#include <cstdint>
#include <filesystem>

namespace ptl::platform::native {

// The size of a plain file in bytes; fails for a folder or anything else.
MaybeFailure fileSize(const std::filesystem::path& path, std::uintmax_t& bytes);

// The bytes that this process may still write on the volume of the folder.
MaybeFailure freeSpace(const std::filesystem::path& folder, std::uintmax_t& bytes);

// The rwx bits of owner, group and others. Windows has only the read-only
// attribute: r--r--r-- or rw-rw-rw-, with x for a folder and a program
// (.exe, .com, .bat, .cmd), as its C runtime tells them.
MaybeFailure permissionBits(const std::filesystem::path& path, unsigned& mode);
// Gives the entry these bits; on Windows only the owner's write bit counts:
// without it the entry is made read-only, with it no longer read-only.
MaybeFailure setPermissionBits(const std::filesystem::path& path, unsigned mode);

// When the entry last changed: a file's content, or a folder's entries.
MaybeFailure lastWriteTime(const std::filesystem::path& path,
                           std::filesystem::file_time_type& time);

} // namespace ptl::platform::native
