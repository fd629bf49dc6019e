// SPDX-License-Identifier: GPL-3.0-or-later
// Test seam for faults that root never feels (an unreadable file, a file in
// use, a full disk). Present in every build and inert until a test arms it.
#pragma once

#include "platform/text/Failure.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ptl::platform {

// A copy writes a hidden temporary file ".ptl-*.tmp" first (Write faults
// see that name) and then puts it over the target (Replace faults see the
// target's name).
enum class FaultPoint {
    OpenForRead, // opening a file for reading
    Read,        // reading from an open file
    Write,       // writing a file's content (a copy)
    Delete,      // deleting a file
    Replace,     // putting a written file in place over its target
    Rename,      // moving a file within a volume
    Link,        // giving a file a second name (a hard link)
    MakeFolder,  // making a folder
    // Armed, the file system is taken to have no rename that refuses to
    // replace in one step (ntfs-3g, FAT, some network mounts: EINVAL).
    NoReplaceRename,
};

// Arms a fault: every operation at that point on a file whose name (last
// component, letter case ignored) matches namePattern fails with failure.
void armFault(FaultPoint point, std::string namePattern, Failure failure);
void disarmAllFaults();

// Asked by the native calls' seam (NativeCallSeam.h) before each operation.
MaybeFailure injectedFault(FaultPoint point, std::string_view fileName);
// True while any fault is armed: lets a hot path skip working out the name.
bool anyFaultArmed();

// Kill points: every operation that changes the disk (making, writing,
// syncing, renaming, linking or removing a file or folder) passes one point
// before it starts. Armed with n, the process ends abruptly at the point that
// n operations have passed, with std::_Exit(killExitCode) and no clean-up at
// all, as a crash, a kill or a power cut after those n operations would end
// it. Unarmed, the points only count.
inline constexpr int killExitCode = 86;
void armKillAfterOperations(std::size_t completed);
// Counts from 0 again without a kill point.
void countOperationsFromHere();
std::size_t changingOperationsSoFar();
// Asked by the native calls' seam before each changing operation.
void changingOperationPoint();

// Flushes (a file's or a folder's content made durable) pass their own
// point, counted from 0 as kill points are. Armed with n, the flush that n
// flushes have passed fails with failure; disarmAllFaults disarms it too.
void armFlushFailure(std::size_t passed, Failure failure);
std::size_t flushesSoFar();
// Asked by the native calls' seam before each flush.
MaybeFailure flushPoint();

// Moments a test may step in at, to play another program (a second copy of
// this one) in between: the installation passes each by its name.
void armPause(std::string step, void (*action)());
void pausePoint(std::string_view step);

// Recording: a test may be told of every change the platform layer has made
// to the disk, in order, with full paths, to work out what a power cut could
// have left of them. Told only after the change succeeded (a failed call
// changed nothing); unset, each change costs one pointer test.
struct DiskChange {
    enum class Kind {
        NewFile,         // path made as a new, empty file with `mode`
        Write,           // size bytes at offset of path's file, from data
        Rename,          // path -> target, whatever stood at target
        RenameNoReplace, // path -> target, target did not exist
        Link,            // target made as a second name of path's file
        Unlink,          // the name path removed
        MakeFolder,      // path made as a new, empty folder
        RemoveFolder,    // the empty folder path removed
        FlushFile,       // path's content (and size) on the disk
        FlushFolder,     // path's entries on the disk
    };
    Kind kind;
    const std::filesystem::path& path;
    const std::filesystem::path& target;
    std::uint64_t offset = 0;
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    unsigned mode = 0;
};
class DiskChangeRecorder {
public:
    virtual ~DiskChangeRecorder() = default;
    virtual void changed(const DiskChange& change) = 0;
};
// Null stops the recording.
void recordDiskChangesTo(DiskChangeRecorder* recorder);
namespace detail {
extern DiskChangeRecorder* diskChangeRecorder;
}
inline DiskChangeRecorder* diskChangeRecorder()
{
    return detail::diskChangeRecorder;
}

// Disarms every fault when it goes out of scope.
class ScopedFaults {
public:
    ScopedFaults() = default;
    ~ScopedFaults() { disarmAllFaults(); }
    ScopedFaults(const ScopedFaults&) = delete;
    ScopedFaults& operator=(const ScopedFaults&) = delete;
    void arm(FaultPoint point, std::string namePattern, Failure failure)
    {
        armFault(point, std::move(namePattern), std::move(failure));
    }
};

} // namespace ptl::platform
