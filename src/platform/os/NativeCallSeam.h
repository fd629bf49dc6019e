// SPDX-License-Identifier: GPL-3.0-or-later
// The one seam that every native file call passes through (NativeFiles_posix.cpp,
// NativeFiles_windows.cpp): each call says here what it is about to do and
// what it did, and the seam does for tests what FaultInjection.h offers them.
// Before a change: the kill point, then the fault armed for the file's name.
// Before a read: the fault armed for the file. After a change that
// succeeded: the change told to a recording test. A flush: its own point (a
// test may fail it), the system's flush, the flush recorded, every failure
// counted (NativeFiles.h, failedFlushes). Inert and cheap until a test arms
// it; the native calls themselves know nothing of it.
#pragma once

#include "platform/os/FaultInjection.h"
#include "platform/text/Failure.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace ptl::platform::native::seam {

// Before a call that changes the disk: its kill point, then the fault armed
// for the file's name (the operation named by the function).
MaybeFailure deleting(const std::filesystem::path& path);
MaybeFailure replacing(const std::filesystem::path& target);
MaybeFailure renaming(const std::filesystem::path& source);
MaybeFailure linking(const std::filesystem::path& existing);
MaybeFailure makingFolder(const std::filesystem::path& folder);
// A new journal: the fault armed for writing it (after its kill point).
MaybeFailure makingJournal(const std::filesystem::path& path);
// Only the kill point: a change no test arms a fault for, or the second
// system call of one change.
void changing();

// Before a call that only reads or asks: the fault armed for the file.
MaybeFailure opening(std::string_view name);
MaybeFailure reading(std::string_view name);
MaybeFailure askingReplaceable(const std::filesystem::path& path);
// Where a call may take another way: true when a test has taken the file
// system to lack a no-replace rename in one step, or hard links for a rename.
bool lacksNoReplaceRename(const std::filesystem::path& source);
bool lacksLinkFor(const std::filesystem::path& source);

// After a change that succeeded.
void deleted(const std::filesystem::path& path);
void renamed(const std::filesystem::path& source, const std::filesystem::path& target);
void renamedNoReplace(const std::filesystem::path& source, const std::filesystem::path& target);
// A rename that is on the disk when it returns, with the folder that
// receives the name.
void renamedWrittenThrough(const std::filesystem::path& source, const std::filesystem::path& target,
                           bool replaced);
void linked(const std::filesystem::path& existing, const std::filesystem::path& newName);
void madeFolder(const std::filesystem::path& folder);
void removedFolder(const std::filesystem::path& folder);
void madeFile(const std::filesystem::path& path, unsigned mode);

// What the system's flush came to: on the disk, or a file system that
// cannot flush (it keeps what it has as durably as it can), or a failure.
struct SystemFlush {
    bool reachedDisk = false;
    MaybeFailure failed;
};
// A flush of a file's content or of a folder's entries: the flush point,
// then systemFlush(), recorded when it reached the disk; a failure from
// either is counted.
enum class Flushing { FileContent, FolderEntries };
MaybeFailure flushPassed();
void flushDone(Flushing what, const std::filesystem::path& path);
void flushFailed(const Failure& failed);
template <typename SystemFlushCall>
MaybeFailure flush(Flushing what, const std::filesystem::path& path, SystemFlushCall&& systemFlush)
{
    MaybeFailure failed = flushPassed();
    if (!failed) {
        const SystemFlush done = systemFlush();
        if (done.reachedDisk) {
            flushDone(what, path);
        }
        failed = done.failed;
    }
    if (failed) {
        flushFailed(*failed);
    }
    return failed;
}

// The writes of one file that a native handle hands out: each passes the
// kill point and the fault armed for the file, and the bytes that reached
// the file are told to a recording test. Only the system call differs, and
// the caller passes it in.
class FileWrites {
public:
    explicit FileWrites(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }

    // Before the last flush and close: asked here as well, so that an empty
    // copy meets an armed fault too.
    MaybeFailure finishing() const;

    // writeAll(data, size, done) writes all of it or fails; done: what got written.
    template <typename WriteAll>
    MaybeFailure write(const void* data, std::size_t size, WriteAll&& writeAll)
    {
        if (MaybeFailure fault = starting()) {
            return fault;
        }
        std::size_t done = 0;
        MaybeFailure failed = writeAll(data, size, done);
        wrote(static_cast<const unsigned char*>(data), done);
        return failed;
    }

private:
    MaybeFailure starting() const;
    void wrote(const unsigned char* data, std::size_t done);

    std::filesystem::path path_;
    std::string name_;
    std::uint64_t written_ = 0; // where the next write lands
};

} // namespace ptl::platform::native::seam
