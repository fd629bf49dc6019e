// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/FileFacts.h"

#include "platform/os/NativeFiles.h"
#include "platform/os/SystemPaths.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <system_error>

namespace ptl::platform::native {

namespace fs = std::filesystem;

namespace {

// As the native file calls say it: a path the system cannot take is named
// as too long whatever the system answered.
Failure lastFailure(const fs::path& path)
{
    const DWORD error = ::GetLastError();
    if (tooLongForSystem(path)) {
        return pathTooLong();
    }
    return failureFromError(std::error_code(static_cast<int>(error), std::system_category()));
}

struct Facts {
    DWORD attributes = 0;
    std::uint64_t size = 0;
    FILETIME written{};
};

std::uint64_t wide(DWORD high, DWORD low)
{
    return (std::uint64_t(high) << 32) | low;
}

// The attributes alone open no file, so a file that another program holds
// is told as any other; a link is opened to reach what it leads to.
MaybeFailure factsOf(const fs::path& path, Facts& facts)
{
    const std::wstring name = systemForm(path);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) {
        return lastFailure(path);
    }
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        facts = {data.dwFileAttributes, wide(data.nFileSizeHigh, data.nFileSizeLow),
                 data.ftLastWriteTime};
        return std::nullopt;
    }
    const HANDLE target = ::CreateFileW(
        name.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (target == INVALID_HANDLE_VALUE) {
        return lastFailure(path);
    }
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = ::GetFileInformationByHandle(target, &information) != 0;
    const MaybeFailure failed = known ? std::nullopt : MaybeFailure(lastFailure(path));
    ::CloseHandle(target);
    if (known) {
        facts = {information.dwFileAttributes,
                 wide(information.nFileSizeHigh, information.nFileSizeLow),
                 information.ftLastWriteTime};
    }
    return failed;
}

bool isProgram(const fs::path& path)
{
    std::wstring extension = path.extension().native();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](wchar_t c) { return c >= L'A' && c <= L'Z' ? wchar_t(c - L'A' + L'a') : c; });
    constexpr std::array<std::wstring_view, 4> programs{L".exe", L".com", L".bat", L".cmd"};
    return std::find(programs.begin(), programs.end(), extension) != programs.end();
}

} // namespace

MaybeFailure fileSize(const fs::path& path, std::uintmax_t& bytes)
{
    Facts facts;
    if (MaybeFailure failed = factsOf(path, facts)) {
        return failed;
    }
    if ((facts.attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
        return makeFailure(failure::pathFileAccess);
    }
    bytes = facts.size;
    return std::nullopt;
}

MaybeFailure freeSpace(const fs::path& folder, std::uintmax_t& bytes)
{
    ULARGE_INTEGER available{};
    if (!::GetDiskFreeSpaceExW(systemForm(folder).c_str(), &available, nullptr, nullptr)) {
        return lastFailure(folder);
    }
    bytes = available.QuadPart;
    return std::nullopt;
}

MaybeFailure permissionBits(const fs::path& path, unsigned& mode)
{
    Facts facts;
    if (MaybeFailure failed = factsOf(path, facts)) {
        return failed;
    }
    mode = (facts.attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444u : 0666u;
    if ((facts.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 || isProgram(path)) {
        mode |= 0111u;
    }
    return std::nullopt;
}

MaybeFailure setPermissionBits(const fs::path& path, unsigned mode)
{
    const std::wstring name = systemForm(path);
    const DWORD attributes = ::GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return lastFailure(path);
    }
    const DWORD wanted = (mode & 0200u) != 0 ? attributes & ~DWORD(FILE_ATTRIBUTE_READONLY)
                                             : attributes | FILE_ATTRIBUTE_READONLY;
    if (wanted != attributes &&
        !::SetFileAttributesW(name.c_str(), wanted == 0 ? FILE_ATTRIBUTE_NORMAL : wanted)) {
        return lastFailure(path);
    }
    return std::nullopt;
}

MaybeFailure lastWriteTime(const fs::path& path, fs::file_time_type& time)
{
    Facts facts;
    if (MaybeFailure failed = factsOf(path, facts)) {
        return failed;
    }
    // 100 ns ticks since 1601; 1970 came 11,644,473,600 seconds later.
    using namespace std::chrono;
    const std::int64_t ticks =
        static_cast<std::int64_t>(wide(facts.written.dwHighDateTime, facts.written.dwLowDateTime));
    const sys_time<nanoseconds> written{nanoseconds((ticks - 116444736000000000LL) * 100)};
    time = file_clock::from_sys(written);
    return std::nullopt;
}

} // namespace ptl::platform::native
