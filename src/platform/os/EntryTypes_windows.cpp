// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/EntryTypes.h"

#include "platform/os/SystemPaths.h"

#include <windows.h>

namespace ptl::platform::native {

namespace {

EntryType typeOf(DWORD attributes)
{
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryType::Folder : EntryType::File;
}

} // namespace

EntryType entryType(const std::filesystem::path& path)
{
    const std::wstring name = systemForm(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return EntryType::Missing;
    }
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        return typeOf(attributes);
    }
    // A link: what it leads to, if anything.
    const HANDLE target = ::CreateFileW(
        name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (target == INVALID_HANDLE_VALUE) {
        return EntryType::Missing;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(target, &information) != 0;
    ::CloseHandle(target);
    return known ? typeOf(information.dwFileAttributes) : EntryType::Missing;
}

} // namespace ptl::platform::native
