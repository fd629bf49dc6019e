// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/StoreListing.h"

#include "platform/files/PathResolution.h"
#include "platform/os/FileFacts.h"

namespace ptl {

namespace fs = std::filesystem;

namespace {

struct KeptListing {
    std::string skinDir;
    fs::path folder;
    fs::file_time_type changed;
    std::shared_ptr<const platform::FolderIndex> index;
};

// Only the window's thread lists the store.
std::optional<KeptListing>& kept()
{
    static std::optional<KeptListing> listing;
    return listing;
}

// The folder's change time; false when there is none to read.
bool readChangeTime(const fs::path& folder, fs::file_time_type& time)
{
    return !platform::native::lastWriteTime(folder, time);
}

} // namespace

std::shared_ptr<const platform::FolderIndex> storeListing(std::string_view skinDir)
{
    const std::optional<fs::path> folder = platform::resolveExisting(skinDir);
    fs::file_time_type changed{};
    const bool known = folder && readChangeTime(*folder, changed);
    std::optional<KeptListing>& listing = kept();
    if (listing && known && listing->skinDir == skinDir && listing->folder == *folder &&
        listing->changed == changed) {
        return listing->index;
    }
    listing.reset();
    const fs::file_time_type listedAt = fs::file_time_type::clock::now();
    auto index = std::make_shared<const platform::FolderIndex>(
        folder ? platform::FolderIndex::ofFolder(*folder) : platform::FolderIndex());
    // Kept only when the folder had rested a while before it was listed and
    // still shows the time it had then.
    fs::file_time_type after{};
    if (known && index->exists() && index->listed() && changed + storeClockMargin < listedAt &&
        readChangeTime(*folder, after) && after == changed) {
        // Its lookups are made ready now, after the window's first paint,
        // rather than in the first GO.
        index->prepareLookups();
        listing = KeptListing{std::string(skinDir), *folder, changed, index};
    }
    return index;
}

void forgetStoreListing()
{
    kept().reset();
}

} // namespace ptl
