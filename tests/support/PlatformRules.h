// SPDX-License-Identifier: GPL-3.0-or-later
// Where the file system under a test differs between Windows and POSIX, so
// that a shared test can state the expectation for each platform plainly.
#pragma once

#include "support/TempFolder.h"

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace ptl::test {

constexpr bool onWindows()
{
#ifdef _WIN32
    return true;
#else
    return false;
#endif
}

// Windows file systems ignore letter case: two names that differ only in it
// are one file, and a path spelled in any case opens it.
constexpr bool fileNamesIgnoreCase()
{
    return onWindows();
}

// Whether taking the read permission away makes a file unreadable: not for
// root, and not on Windows, where permission bits only set the read-only
// attribute. Such cases are covered through the fault seam instead.
inline bool permissionBitsDenyReading()
{
    return !onWindows() && !runningAsRoot();
}

// The path of an existing entry as the file system spells it. On Windows a
// path found through the native lookup keeps the letter case it was asked
// with, so tests that check which entry was found compare this spelling.
inline std::filesystem::path storedSpelling(const std::filesystem::path& path)
{
#ifdef _WIN32
    HANDLE handle =
        ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return path;
    }
    std::wstring buffer(1024, L'\0');
    DWORD length =
        ::GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), 0);
    if (length >= buffer.size()) {
        buffer.resize(length + 1);
        length = ::GetFinalPathNameByHandleW(handle, buffer.data(),
                                             static_cast<DWORD>(buffer.size()), 0);
    }
    ::CloseHandle(handle);
    if (length == 0 || length >= buffer.size()) {
        return path;
    }
    buffer.resize(length);
    // "\\?\C:\..." for a drive path, "\\?\UNC\server\..." for a share.
    if (buffer.starts_with(L"\\\\?\\UNC\\")) {
        buffer = L"\\\\" + buffer.substr(8);
    } else if (buffer.starts_with(L"\\\\?\\")) {
        buffer = buffer.substr(4);
    }
    return std::filesystem::path(buffer);
#else
    return path;
#endif
}

} // namespace ptl::test
