// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/SystemPaths.h"

#include <climits>

namespace ptl::platform::native {

bool tooLongForSystem(const std::filesystem::path& path)
{
    // The system takes the path as it is given, so the given one is measured.
    const std::string& given = path.native();
    if (given.size() >= PATH_MAX) {
        return true;
    }
    std::size_t nameLength = 0;
    for (const char c : given) {
        nameLength = c == '/' ? 0 : nameLength + 1;
        if (nameLength > NAME_MAX) {
            return true;
        }
    }
    return false;
}

std::string ownFolderTooLongToStartIn()
{
    return {};
}

} // namespace ptl::platform::native
