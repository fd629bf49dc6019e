/*
 * Gives the empty answer for every folder, whatever its path.
 */
#include "platform/os/VirtualStore.h"

namespace ptl::platform {

std::optional<std::filesystem::path> virtualStoreFolderOf(const std::filesystem::path&)
{
    return std::nullopt;
}

} // namespace ptl::platform
