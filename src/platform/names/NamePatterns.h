// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-name patterns with '*' ("*.dat", "37_*.tpc"), letter case ignored.
#pragma once

#include <string_view>

namespace ptl::platform {

// Whole-name match, letter case ignored, '*' standing for any run of
// characters (the empty run included); every other character, '?' too,
// stands for itself.
bool matchesPattern(std::string_view name, std::string_view pattern);

} // namespace ptl::platform
