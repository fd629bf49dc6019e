// SPDX-License-Identifier: GPL-3.0-or-later
// The skin store's listing, made by the scan as the selection window loads
// and used again by every GO for as long as the store folder is unchanged,
// so that a search lists the store only when it has changed.
#pragma once

#include "platform/files/FolderIndex.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ptl {

// The listing of the folder that skinDir names: the one kept from the last
// call when the folder is the same and its change time has not moved since,
// else a new one, which is kept in its place. A change time that lies so
// close to the moment of the listing that a later change could carry the
// same time is not trusted: the next call lists the folder again.
std::shared_ptr<const platform::FolderIndex> storeListing(std::string_view skinDir);

// The store's listing for one scan or search: the folder that its opens
// hold is let go of when the operation ends (declared before the probes, so
// that it is let go of after their threads have ended), so that the game
// folder can be renamed while the program waits.
class StoreListingInUse {
public:
    explicit StoreListingInUse(std::string_view skinDir) : index_(storeListing(skinDir)) {}
    ~StoreListingInUse() { index_->releaseHeldFolder(); }
    StoreListingInUse(const StoreListingInUse&) = delete;
    StoreListingInUse& operator=(const StoreListingInUse&) = delete;

    const platform::FolderIndex& operator*() const { return *index_; }
    const platform::FolderIndex* operator->() const { return index_.get(); }

private:
    std::shared_ptr<const platform::FolderIndex> index_;
};

// Forgets the kept listing (a test starting afresh).
void forgetStoreListing();

// How far the change time of a trusted listing lies before the listing: the
// coarsest file system clock there is (FAT's two seconds) with room to spare.
inline constexpr std::chrono::seconds storeClockMargin{3};

} // namespace ptl
