// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/ProtectedFolders.h"

namespace ptl::platform {

std::vector<std::filesystem::path> programFilesFolders()
{
    return {};
}

} // namespace ptl::platform
