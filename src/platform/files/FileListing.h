// SPDX-License-Identifier: GPL-3.0-or-later
// Directory listings with first/next semantics over one folder and pattern.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ptl::platform {

// A directory listing with first/next semantics: first() starts a new
// listing (ending any earlier one) and gives its first name, or "" when
// nothing matches; next() gives the following name, "" after the last.
// Names are bare, one path component each; plain visible files only, in
// case-insensitive name order (so which of two Load files an installation
// takes does not depend on the file system). The folder is read once, at
// first(). A walk over a whole store (the scan) goes through
// FolderIndex::entries() instead and spares the sort.
class FileListing {
public:
    // pathPattern is a folder text followed by a pattern, e.g. skinDir + "37_*.tpc".
    std::string first(std::string_view pathPattern);
    std::string next();

private:
    std::vector<std::string> names_;
    std::size_t position_ = 0;
};

} // namespace ptl::platform
