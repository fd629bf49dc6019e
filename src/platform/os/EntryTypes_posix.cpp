// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/EntryTypes.h"

#include <sys/stat.h>

namespace ptl::platform::native {

EntryType entryType(const std::filesystem::path& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return EntryType::Missing;
    }
    return S_ISDIR(info.st_mode)   ? EntryType::Folder
           : S_ISREG(info.st_mode) ? EntryType::File
                                   : EntryType::Other;
}

} // namespace ptl::platform::native
