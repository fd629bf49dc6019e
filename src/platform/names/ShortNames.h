// SPDX-License-Identifier: GPL-3.0-or-later
// 8.3 short names BASE~N[.EXT] and the long names they stand for (see
// platform/files/PathResolution.cpp for the order they count in). Internal
// to src/platform.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ptl::platform::detail {

// An 8.3 short name BASE~N[.EXT], base and extension folded.
struct ShortName {
    std::string base;
    std::string extension;
    bool hasExtension = false;
    unsigned long ordinal = 0;
};

std::optional<ShortName> parseShortName(std::string_view name);

// Does a long name (already folded) have this short name's base and extension?
bool fitsShortName(std::string_view folded, const ShortName& shortName);

} // namespace ptl::platform::detail
