// SPDX-License-Identifier: GPL-3.0-or-later
// What both native seams do around each write of a file they hand out: the
// kill point, the fault a test may have armed for the file, and telling a
// recording test (FaultInjection.h) which bytes reached the file where. Only
// the system call differs, and the caller passes it in.
#pragma once

#include "platform/os/FaultInjection.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

namespace ptl::platform::native {

class RecordedWrites {
public:
    RecordedWrites(std::filesystem::path path, std::string name)
        : path_(std::move(path)), name_(std::move(name))
    {
    }

    const std::filesystem::path& path() const { return path_; }

    // Before the last flush and close: asked here as well, so that an empty
    // copy meets an armed fault too.
    MaybeFailure finishing() const
    {
        changingOperationPoint();
        return injectedFault(FaultPoint::Write, name_);
    }

    // writeAll(data, size, done) writes all of it or fails; done: what got written.
    template <typename WriteAll>
    MaybeFailure write(const void* data, std::size_t size, WriteAll&& writeAll)
    {
        changingOperationPoint();
        if (MaybeFailure fault = injectedFault(FaultPoint::Write, name_)) {
            return fault;
        }
        std::size_t done = 0;
        MaybeFailure failed = writeAll(data, size, done);
        if (DiskChangeRecorder* recorder = diskChangeRecorder(); recorder && done > 0) {
            recorder->changed({.kind = DiskChange::Kind::Write,
                               .path = path_,
                               .target = noTarget,
                               .offset = written_,
                               .data = static_cast<const unsigned char*>(data),
                               .size = done});
        }
        written_ += done;
        return failed;
    }

private:
    inline static const std::filesystem::path noTarget;
    std::filesystem::path path_;
    std::string name_;
    std::uint64_t written_ = 0; // where the next write lands
};

} // namespace ptl::platform::native
