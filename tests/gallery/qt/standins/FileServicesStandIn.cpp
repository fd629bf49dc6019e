// Stand-in used only while the platform's file services are not in this
// tree: exact names only.
#include "platform/FileServices.h"

#include <algorithm>

namespace ptl::platform {

std::optional<std::filesystem::path> resolveExisting(std::string_view pathText)
{
    std::string text(pathText);
    std::replace(text.begin(), text.end(), '\\', '/');
    std::filesystem::path path(text);
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        return path;
    }
    return std::nullopt;
}

} // namespace ptl::platform
