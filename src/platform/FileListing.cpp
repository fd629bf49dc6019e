// Directory listings with first/next semantics.
#include "platform/FileListing.h"
#include "platform/FolderIndex.h"
#include "platform/PathResolution.h"

namespace ptl::platform {

// Takes all names at once, so files created or deleted later do not change what next() returns;
// another call drops the old list and starts over.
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
