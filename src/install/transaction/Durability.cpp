// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/transaction/Durability.h"

#include "platform/os/NativeFiles.h"

namespace ptl::durable {

namespace fs = std::filesystem;
namespace native = platform::native;

MaybeFailure journalBegun(const TransactionFolders& folders)
{
    // The journal's name, then the keeping folder's own.
    if (auto failed = native::syncFolder(folders.keeping)) {
        return failed;
    }
    return native::syncFolder(folders.folder);
}

MaybeFailure secondNameKept(const TransactionFolders& folders)
{
    return native::syncFolder(folders.keeping);
}

MaybeFailure newNameLinked(const TransactionFolders& folders)
{
    return native::syncFolder(folders.folder);
}

MaybeFailure changesSettled(const TransactionFolders& folders)
{
    // The moves' new names are in the keeping folder; the copies' renames and
    // the names the moves freed are in the folder.
    if (auto failed = native::syncFolder(folders.keeping)) {
        return failed;
    }
    return native::syncFolder(folders.folder);
}

FlushFailures::FlushFailures() : before_(native::failedFlushes()) {}

MaybeFailure FlushFailures::since() const
{
    return native::failedFlushes() > before_ ? MaybeFailure(native::latestFailedFlush())
                                             : std::nullopt;
}

MaybeFailure partWritten(const fs::path& partFolder, const fs::path& holder)
{
    if (auto failed = native::syncFolder(partFolder)) {
        return failed;
    }
    return native::syncFolder(holder);
}

MaybeFailure folderMadeFor(const fs::path& folder)
{
    // Its own name must last for what is flushed inside it to last.
    return native::syncFolder(folder.parent_path());
}

MaybeFailure partsFolderMade(const fs::path& folder)
{
    if (native::entryExists(folder)) {
        return std::nullopt;
    }
    if (auto failed = native::makePrivateFolder(folder)) {
        return failed;
    }
    return folderMadeFor(folder);
}

MaybeFailure partsInPlace(const std::vector<fs::path>& folders)
{
    for (const fs::path& folder : folders) {
        if (native::entryExists(folder)) {
            if (auto failed = native::syncFolder(folder)) {
                return failed;
            }
        }
    }
    return std::nullopt;
}

void stagedPartsGone(const std::vector<fs::path>& holders)
{
    // The flush of the folder that holds the outermost one left covers what
    // was inside.
    for (const fs::path& holder : holders) {
        (void)native::syncFolder(holder);
    }
}

MaybeFailure filesBack(const fs::path& folder)
{
    return native::syncFolder(folder);
}

MaybeFailure emptiedBeforeJournal(const TransactionFolders& folders)
{
    return native::syncFolder(folders.keeping);
}

MaybeFailure completedNameKept(const TransactionFolders& folders)
{
    return native::syncFolder(folders.keeping);
}

} // namespace ptl::durable
