// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/VirtualStore.h"

namespace ptl::platform {

std::optional<std::filesystem::path> virtualStoreFolderOf(const std::filesystem::path&)
{
    return std::nullopt;
}

} // namespace ptl::platform
