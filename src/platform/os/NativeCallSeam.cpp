// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/NativeCallSeam.h"

#include "platform/os/NativeFiles.h"

namespace ptl::platform::native::seam {

namespace fs = std::filesystem;

namespace {

const fs::path noTarget;

// The fault armed for the file's name (its last component), worked out only
// while a test has armed any.
MaybeFailure faultAt(FaultPoint point, const fs::path& path)
{
    return anyFaultArmed() ? injectedFault(point, textFromName(path.filename())) : std::nullopt;
}

MaybeFailure startChange(FaultPoint point, const fs::path& path)
{
    changingOperationPoint();
    return faultAt(point, path);
}

void recorded(DiskChange::Kind kind, const fs::path& path, const fs::path& target = noTarget)
{
    if (DiskChangeRecorder* recorder = diskChangeRecorder()) {
        recorder->changed({.kind = kind, .path = path, .target = target});
    }
}

std::size_t flushFailureCount = 0;
Failure latestFlushFailure;

} // namespace

MaybeFailure deleting(const fs::path& path)
{
    return startChange(FaultPoint::Delete, path);
}

MaybeFailure replacing(const fs::path& target)
{
    return startChange(FaultPoint::Replace, target);
}

MaybeFailure renaming(const fs::path& source)
{
    return startChange(FaultPoint::Rename, source);
}

MaybeFailure linking(const fs::path& existing)
{
    return startChange(FaultPoint::Link, existing);
}

MaybeFailure makingFolder(const fs::path& folder)
{
    return startChange(FaultPoint::MakeFolder, folder);
}

MaybeFailure makingJournal(const fs::path& path)
{
    return faultAt(FaultPoint::Write, path);
}

void changing()
{
    changingOperationPoint();
}

MaybeFailure opening(std::string_view name)
{
    return anyFaultArmed() ? injectedFault(FaultPoint::OpenForRead, name) : std::nullopt;
}

MaybeFailure reading(std::string_view name)
{
    return anyFaultArmed() ? injectedFault(FaultPoint::Read, name) : std::nullopt;
}

MaybeFailure askingReplaceable(const fs::path& path)
{
    return faultAt(FaultPoint::Replace, path);
}

bool lacksNoReplaceRename(const fs::path& source)
{
    return faultAt(FaultPoint::NoReplaceRename, source).has_value();
}

bool lacksLinkFor(const fs::path& source)
{
    return faultAt(FaultPoint::Link, source).has_value();
}

void deleted(const fs::path& path)
{
    recorded(DiskChange::Kind::Unlink, path);
}

void renamed(const fs::path& source, const fs::path& target)
{
    recorded(DiskChange::Kind::Rename, source, target);
}

void renamedNoReplace(const fs::path& source, const fs::path& target)
{
    recorded(DiskChange::Kind::RenameNoReplace, source, target);
}

void renamedWrittenThrough(const fs::path& source, const fs::path& target, bool replaced)
{
    recorded(replaced ? DiskChange::Kind::Rename : DiskChange::Kind::RenameNoReplace, source,
             target);
    recorded(DiskChange::Kind::FlushFolder, target.parent_path());
}

void linked(const fs::path& existing, const fs::path& newName)
{
    recorded(DiskChange::Kind::Link, existing, newName);
}

void madeFolder(const fs::path& folder)
{
    recorded(DiskChange::Kind::MakeFolder, folder);
}

void removedFolder(const fs::path& folder)
{
    recorded(DiskChange::Kind::RemoveFolder, folder);
}

void madeFile(const fs::path& path, unsigned mode)
{
    if (DiskChangeRecorder* recorder = diskChangeRecorder()) {
        recorder->changed({.kind = DiskChange::Kind::NewFile,
                           .path = path,
                           .target = noTarget,
                           .offset = 0,
                           .data = nullptr,
                           .size = 0,
                           .mode = mode});
    }
}

MaybeFailure flushPassed()
{
    return flushPoint();
}

void flushDone(Flushing what, const fs::path& path)
{
    recorded(what == Flushing::FileContent ? DiskChange::Kind::FlushFile
                                           : DiskChange::Kind::FlushFolder,
             path);
}

void flushFailed(const Failure& failed)
{
    ++flushFailureCount;
    latestFlushFailure = failed;
}

FileWrites::FileWrites(fs::path path)
    : path_(std::move(path)), name_(textFromName(path_.filename()))
{
}

MaybeFailure FileWrites::finishing() const
{
    return starting();
}

MaybeFailure FileWrites::starting() const
{
    changingOperationPoint();
    return injectedFault(FaultPoint::Write, name_);
}

void FileWrites::wrote(const unsigned char* data, std::size_t done)
{
    if (DiskChangeRecorder* recorder = diskChangeRecorder(); recorder && done > 0) {
        recorder->changed({.kind = DiskChange::Kind::Write,
                           .path = path_,
                           .target = noTarget,
                           .offset = written_,
                           .data = data,
                           .size = done});
    }
    written_ += done;
}

} // namespace ptl::platform::native::seam

namespace ptl::platform::native {

// Both sides count their failed flushes through the seam.
std::size_t failedFlushes()
{
    return seam::flushFailureCount;
}

Failure latestFailedFlush()
{
    return seam::latestFlushFailure;
}

} // namespace ptl::platform::native
