// Folder listing on Windows through std::filesystem; the attributes that make
// an entry hidden come from the native seam.
#include "platform/NativeFiles.h"

namespace ptl::platform::native {

namespace fs = std::filesystem;

MaybeFailure listFolder(const fs::path& folder, std::vector<ListedEntry>& entries)
{
    entries.clear();
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        ListedEntry listed;
        listed.name = textFromName(it->path().filename());
        std::error_code typeError;
        listed.regularFile = it->is_regular_file(typeError);
        listed.hidden = isHidden(*it);
        entries.push_back(std::move(listed));
    }
    if (error) {
        return failureFromError(error);
    }
    return std::nullopt;
}

} // namespace ptl::platform::native
