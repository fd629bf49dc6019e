// SPDX-License-Identifier: GPL-3.0-or-later
// The few calls that differ between POSIX and Windows. Everything above this
// seam (resolution, listing, reading: platform/files/) is shared; NativeFiles_posix.cpp
// and NativeFiles_windows.cpp implement it (NativeFolders_windows.cpp lists
// folders on Windows, ErrorConditions.cpp maps what both sides share), each
// call passing through the seam of NativeCallSeam.h that tests arm.
#pragma once

#include "platform/text/Failure.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ptl::platform::native {

// Path <-> text: bytes on POSIX, UTF-8 on Windows.
std::filesystem::path pathFromText(std::string_view text);
std::string textFromPath(const std::filesystem::path& path);
std::string textFromName(const std::filesystem::path& name);
// The entry of that name (a text) in the folder.
inline std::filesystem::path entryIn(const std::filesystem::path& folder, std::string_view name)
{
    return folder / pathFromText(name);
}

// Separators that split a path text: '\' and '/' on every platform (no
// Windows name holds '/'; on POSIX a name may hold '\', see PathResolution).
bool isSeparator(char c);

std::string currentDirectory();

// Hidden (or system) entry: a leading dot on POSIX, the attributes on Windows.
bool isHidden(const std::filesystem::path& path);
// A file without write permission (POSIX) or with the read-only attribute.
bool isReadOnly(const std::filesystem::path& path);

// How many names (hard links) the file has; 0 when it cannot be told. A
// link is not followed.
unsigned nameCount(const std::filesystem::path& path);
// Whether both names are names of one file (links are not followed); false
// when either cannot be looked at.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// When the entry was created, in nanoseconds since 1970 (any fixed origin
// would do: only the order counts); none where the file system keeps no
// birth time.
std::optional<std::int64_t> birthTime(const std::filesystem::path& path);

// One entry of a folder listing.
struct ListedEntry {
    std::string name;         // one path component, as textFromName gives it
    bool regularFile = false; // a file, or a link to one
    bool hidden = false;      // as isHidden tells
};
// Every entry of a folder but "." and "..", in the order the platform gives
// them; a failure when the folder cannot be listed. The search and the scan
// list whole stores, so this is kept to the bare system calls on POSIX
// (NativeFolders_windows.cpp serves Windows through std::filesystem).
MaybeFailure listFolder(const std::filesystem::path& folder, std::vector<ListedEntry>& entries);
// The same, keeping only the entries whose names `keep` accepts: a few
// names looked for in a large folder hold no copy of the whole listing.
using NameFilter = std::function<bool(std::string_view name)>;
MaybeFailure listFolder(const std::filesystem::path& folder, std::vector<ListedEntry>& entries,
                        const NameFilter& keep);

// The program's own folders and files (the keeping folder, the kept sets)
// lie where other programs can change them: a link found where one of them
// should be is never followed, and never removed through.
// Whether the entry is a symbolic link, a junction or another reparse point.
bool isLink(const std::filesystem::path& path);
// The failure that reports such a link.
inline Failure linkRefused()
{
    return Failure{failure::pathFileAccess, "it is a link, which Paintloupe does not follow"};
}
// As listFolder, for a folder of the program's own: fails with linkRefused
// when the folder is a link, and an entry that is a link is never a
// regularFile.
MaybeFailure listOwnFolder(const std::filesystem::path& folder, std::vector<ListedEntry>& entries);

class ReadHandle {
public:
    virtual ~ReadHandle() = default;
    // Bytes read (0 at the end) or a failure.
    virtual MaybeFailure read(unsigned char* buffer, std::size_t capacity, std::size_t& got) = 0;
};
// 53 when the file does not exist, other numbers for the rest. A folder or
// other special file of that name may open here and fail at the first read
// (75): callers that need to know at once check the type themselves. Never
// blocks on a FIFO.
MaybeFailure openForRead(const std::filesystem::path& path, std::unique_ptr<ReadHandle>& handle);

// A folder held open, so that the many files a search opens in it are
// opened by name alone, without walking the folder's path again each time.
class FolderHandle {
public:
    virtual ~FolderHandle() = default;
    // As openForRead, for the entry `name` (one component) of this folder.
    virtual MaybeFailure openForRead(const std::string& name,
                                     std::unique_ptr<ReadHandle>& handle) = 0;
};
// Null when the folder cannot be held open; callers then open by full path.
// (NativeFolders_windows.cpp serves Windows with full paths.)
std::unique_ptr<FolderHandle> openFolder(const std::filesystem::path& folder);

// Deletes a plain file; fails on a read-only or in-use file.
// None of the changes of names below is flushed here: a caller that relies
// on one lasting through a power cut flushes its folder (syncFolder) first,
// once for all the changes before it.
MaybeFailure removeFile(const std::filesystem::path& path);
// Puts source in place of target in one step (target may or may not
// exist); fails when target is read-only or in use.
MaybeFailure replaceFile(const std::filesystem::path& source, const std::filesystem::path& target);
// Renames within a volume; fails when target exists.
MaybeFailure renameNoReplace(const std::filesystem::path& source,
                             const std::filesystem::path& target);
// Renames source over target in one step, whatever stands at target (a
// read-only file included): puts a kept file back where it came from.
MaybeFailure moveOver(const std::filesystem::path& source, const std::filesystem::path& target);
// Gives an existing file a second name on the same volume (a hard link);
// fails when newName exists or the file system has no hard links.
MaybeFailure linkFile(const std::filesystem::path& existing, const std::filesystem::path& newName);
// Whether an entry of that name exists (a symbolic link is not followed).
bool entryExists(const std::filesystem::path& path);
// Whether the entry exists under exactly that name, letter case included
// (Windows finds it under any case).
bool existsWithExactName(const std::filesystem::path& path);
// Fails when a file could not be replaced or removed right now because
// another program holds it open without letting it go (Windows); nothing to
// ask on POSIX, where an open file can always be replaced.
MaybeFailure checkReplaceable(const std::filesystem::path& path);

// Makes a folder that only its owner may list, enter and change
// (rwx------ on POSIX, whatever the umask); fails when it exists. A hidden
// one gets the hidden attribute on Windows at once (Explorer shows dot
// names); on POSIX its leading dot hides it.
enum class FolderVisibility { Shown, Hidden };
MaybeFailure makePrivateFolder(const std::filesystem::path& folder,
                               FolderVisibility visibility = FolderVisibility::Shown);
// Removes a folder that is empty.
MaybeFailure removeEmptyFolder(const std::filesystem::path& folder);
// Makes the entries of a folder durable (names made, renamed or removed),
// so that a power cut cannot take them back (on Windows, FlushFileBuffers
// on the folder; its renames are written through besides).
MaybeFailure syncFolder(const std::filesystem::path& folder);

// Flushes that failed in this process so far, and the latest one's failure.
// A flush that fails inside another call (after a rename) cannot undo that
// call, but no change may end as a success after one: the disk may not
// hold what it was given.
std::size_t failedFlushes();
Failure latestFailedFlush();

// Writes a new file with the given content source (used by copies). Its
// permissions are the ordinary ones for files in modeFolder (its own folder
// when empty): that folder's read and write bits, the owner's always,
// whatever the umask.
class WriteHandle {
public:
    virtual ~WriteHandle() = default;
    virtual MaybeFailure write(const unsigned char* data, std::size_t size) = 0;
    // Flushes to the disk and closes.
    virtual MaybeFailure finish() = 0;
};
MaybeFailure createNew(const std::filesystem::path& path, std::unique_ptr<WriteHandle>& handle,
                       const std::filesystem::path& modeFolder = {});

// A small text file that records the steps of one installation: each
// append is on the disk when it returns. While the handle is open the file
// is held by this process, so that another copy of the program can tell an
// installation that is running from one that was cut short.
class JournalHandle {
public:
    virtual ~JournalHandle() = default;
    virtual MaybeFailure append(std::string_view text) = 0;
};
// What a journal that cannot be one is, said in the reading's failure.
inline Failure notAPlainFile()
{
    return Failure{failure::pathFileAccess, "it is not a plain file"};
}
inline Failure largerThanAnyJournal()
{
    return Failure{failure::pathFileAccess,
                   "it is larger than the 4 MiB that no record of Paintloupe's reaches"};
}
// A new file, readable and writable by its owner only; fails when it exists.
MaybeFailure createJournal(const std::filesystem::path& path,
                           std::unique_ptr<JournalHandle>& handle);
// Reads a whole journal. heldElsewhere is set (and nothing read) when a
// running process holds it. A link of that name is not followed
// (linkRefused).
MaybeFailure readJournal(const std::filesystem::path& path, std::string& content,
                         bool& heldElsewhere);

// A path (or one name in it) longer than the system takes: said as such, so
// that no box blames a missing file or a wrong installation for it.
inline Failure pathTooLong()
{
    return Failure{failure::badFileName, "the path is too long for the system"};
}

// Maps a std::error_code from the standard library to the catalogue.
Failure failureFromError(const std::error_code& error);
// The same for a portable condition (shared by both sides).
Failure failureFromCondition(const std::error_condition& condition);

} // namespace ptl::platform::native
