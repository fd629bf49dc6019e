// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/FileFacts.h"

#include "platform/os/NativeFiles.h"

#include <cerrno>
#include <chrono>
#include <system_error>

#include <sys/stat.h>
#include <sys/statvfs.h>

namespace ptl::platform::native {

namespace fs = std::filesystem;

namespace {

Failure lastFailure()
{
    return failureFromError(std::error_code(errno, std::generic_category()));
}

} // namespace

MaybeFailure fileSize(const fs::path& path, std::uintmax_t& bytes)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return lastFailure();
    }
    if (!S_ISREG(info.st_mode)) {
        return makeFailure(failure::pathFileAccess);
    }
    bytes = static_cast<std::uintmax_t>(info.st_size);
    return std::nullopt;
}

MaybeFailure freeSpace(const fs::path& folder, std::uintmax_t& bytes)
{
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0) {
        return lastFailure();
    }
    bytes = static_cast<std::uintmax_t>(info.f_bavail) * info.f_frsize;
    return std::nullopt;
}

MaybeFailure permissionBits(const fs::path& path, unsigned& mode)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return lastFailure();
    }
    mode = static_cast<unsigned>(info.st_mode) & 0777u;
    return std::nullopt;
}

MaybeFailure setPermissionBits(const fs::path& path, unsigned mode)
{
    if (::chmod(path.c_str(), static_cast<mode_t>(mode & 07777u)) != 0) {
        return lastFailure();
    }
    return std::nullopt;
}

MaybeFailure lastWriteTime(const fs::path& path, fs::file_time_type& time)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return lastFailure();
    }
    using namespace std::chrono;
    const sys_time<nanoseconds> written{seconds(info.st_mtim.tv_sec) +
                                        nanoseconds(info.st_mtim.tv_nsec)};
    time = file_clock::from_sys(written);
    return std::nullopt;
}

} // namespace ptl::platform::native
