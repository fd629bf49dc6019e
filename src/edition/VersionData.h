// SPDX-License-Identifier: GPL-3.0-or-later
// Version data of one executable: the Qt application name and version, and
// what its Windows version resource says.
#pragma once

#include <string_view>

namespace ptl {

struct VersionData {
    std::string_view productName;    // also the Qt application name
    std::string_view displayVersion; // file and product version as text
    int major, minor, patch, build;  // file and product version as numbers
    std::string_view internalName;
    std::string_view fileName; // the executable, without ".exe"
    std::string_view comment;  // empty when none
};

} // namespace ptl
