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

// Forgets the kept listing (a test starting afresh).
void forgetStoreListing();

// How far the change time of a trusted listing lies before the listing: the
// coarsest file system clock there is (FAT's two seconds) with room to spare.
inline constexpr std::chrono::seconds storeClockMargin{3};

} // namespace ptl
