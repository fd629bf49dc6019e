// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of path resolution that the files of src/platform/files/ which
// open and list files share; implemented in PathResolution.cpp. Not for
// callers outside that folder (they use PathResolution.h).
#pragma once

#include "platform/text/Failure.h"

#include <filesystem>
#include <optional>
#include <string_view>

namespace ptl::platform::detail {

#ifdef _WIN32
inline constexpr bool namesMayHoldBackslash = false;
#else
inline constexpr bool namesMayHoldBackslash = true;
#endif

// A separator that no file name can contain on this platform.
bool isHardSeparator(char c);

// One path component that cannot lead anywhere else.
bool isOneComponent(std::string_view name);

bool entryExists(const std::filesystem::path& path);
bool isFolder(const std::filesystem::path& path);

// How far a resolution came: the entry found, or whether everything but the
// last component was there (53 against 76).
struct Resolution {
    std::optional<std::filesystem::path> found;
    bool onlyLastMissing = false;
    bool tooLong = false; // a path on the way passes what the system takes
};

// Resolves a path text component by component (see PathResolution.cpp).
Resolution resolvePath(std::string_view text);

MaybeFailure missingFailure(const Resolution& resolution);

// A folder, a device or a FIFO of that name is no file to read; a missing
// one is left to the open to report.
MaybeFailure unlessRegularFile(const std::filesystem::path& path);

} // namespace ptl::platform::detail
