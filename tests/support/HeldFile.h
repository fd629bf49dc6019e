// SPDX-License-Identifier: GPL-3.0-or-later
// A file held the way a running program holds it, so that every other
// attempt to open it fails for real. Windows: a handle that shares nothing
// (as the game holds its skin files). Linux: a write lease, which makes any
// other open without waiting fail with EWOULDBLOCK until it is let go; the
// nearest Linux has to a file in use, as an open file can always be renamed
// over or deleted there. Other systems: none (held() is false).
#pragma once

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#elif defined(__linux__)
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace ptl::test {

class HeldFile {
public:
    explicit HeldFile(const std::filesystem::path& path)
    {
#ifdef _WIN32
        handle_ = ::CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE) {
            whyNot_ = "CreateFileW failed with " + std::to_string(::GetLastError());
        }
#elif defined(__linux__)
        // The lease's holder is told of each conflicting open by SIGIO,
        // whose default action would end the test.
        std::signal(SIGIO, SIG_IGN);
        fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd_ < 0 || ::fcntl(fd_, F_SETLEASE, F_WRLCK) != 0) {
            whyNot_ = std::string("no write lease on this file system: ") + std::strerror(errno);
            release();
        }
#else
        (void)path;
        whyNot_ = "no way to hold a file here";
#endif
    }
    ~HeldFile()
    {
        release();
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    bool held() const
    {
#ifdef _WIN32
        return handle_ != INVALID_HANDLE_VALUE;
#elif defined(__linux__)
        return fd_ >= 0;
#else
        return false;
#endif
    }
    const std::string& whyNot() const
    {
        return whyNot_;
    }

    void release()
    {
#ifdef _WIN32
        if (handle_ != INVALID_HANDLE_VALUE) {
            ::CloseHandle(handle_);
            handle_ = INVALID_HANDLE_VALUE;
        }
#elif defined(__linux__)
        if (fd_ >= 0) {
            (void)::fcntl(fd_, F_SETLEASE, F_UNLCK);
            ::close(fd_);
            fd_ = -1;
        }
#endif
    }

private:
#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#elif defined(__linux__)
    int fd_ = -1;
#endif
    std::string whyNot_;
};

} // namespace ptl::test
