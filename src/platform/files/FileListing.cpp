// SPDX-License-Identifier: GPL-3.0-or-later
// Directory listings with first/next semantics.
#include "platform/files/FileListing.h"
#include "platform/files/FolderIndex.h"
#include "platform/files/PathResolution.h"

namespace ptl::platform {

// first() takes a snapshot of the matching names through FolderIndex and next() walks it by
// position, so files added or removed meanwhile do not change a running listing.
std::string FileListing::first(std::string_view pathPattern)
{
    const FolderAndName parts = splitLast(pathPattern);
    names_ = FolderIndex::of(parts.folder).filesMatching(parts.name);
    position_ = 0;
    return next();
}

std::string FileListing::next()
{
    if (position_ >= names_.size()) {
        return std::string();
    }
    return names_[position_++];
}

} // namespace ptl::platform
