// File system services with Windows semantics on every platform.
//
// Paths arrive as texts joined with '\' ('/' separates as well, everywhere).
// Each component is resolved against the real folder: an exact match first,
// else a case-insensitive match, else an 8.3 short name BASE~N[.EXT] naming
// the N-th entry, in case-insensitive name order, whose upper-cased long name
// (blanks and extra dots removed) begins with BASE (and whose extension begins
// with EXT; without .EXT, a name without extension). So "Addons\Flugze~1"
// finds a folder "Flugzeuge". Letter case folds for ASCII letters only.
// Ambiguity (two names equal but for letter case, possible on POSIX): the
// exact one wins, else the first in case-insensitive order, ties in byte
// order. PathResolution.cpp describes the details.
//
// A file without write permission counts as read-only, as Windows treats it:
// deleting or replacing it fails, even for root, with 75 "Path/File access
// error".
//
// Missing things: 53 "File not found" when the last component does not exist
// in an existing folder, 76 "Path not found" when a folder on the way does
// not exist (or is a file).
#pragma once

#include "platform/Failure.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ptl::platform {

namespace native {
class FolderHandle;
}

// The current directory as a full path, in the platform's own notation.
std::string currentDirectory();

// Resolves a path text to an existing entry, component by component.
// On POSIX a name may hold '\': the longest run of '\'-separated parts that
// exists as one name wins, so a listed name always stays one component.
std::optional<std::filesystem::path> resolveExisting(std::string_view pathText);

// Whole-name match, letter case ignored, '*' standing for any run of
// characters (the empty run included); every other character, '?' too,
// stands for itself.
bool matchesPattern(std::string_view name, std::string_view pattern);

// One listing of one folder, made once for an operation (a scan, a search, a
// page fill) and thrown away with it, so that looking up many names costs one
// folder listing instead of one per name.
class FolderIndex {
public:
    // An index of the folder that folderText resolves to; an empty index
    // (exists() false) when it does not resolve to a folder.
    static FolderIndex of(std::string_view folderText);
    // An index of a folder already resolved.
    static FolderIndex ofFolder(const std::filesystem::path& folder);

    bool exists() const { return exists_; }
    // False when the folder exists but could not be listed (no read
    // permission): lookups then fall back to the exact name.
    bool listed() const { return listed_; }
    const std::filesystem::path& folder() const { return folder_; }

    struct Entry {
        std::string name;         // exactly one path component, byte-exact
        bool plainFile = false;   // a file (or a link to one), not hidden
        bool regularFile = false; // a file (or a link to one), hidden or not
    };

    // Resolves one name (one path component, never split) in this folder:
    // exact, else letter case ignored, else as a short name. Of several
    // case-insensitive matches the exact one wins, else the first in
    // case-insensitive order (ties in byte order); short names count their
    // matches in birth order where the file system records it. Lookups by name go
    // through a hash of the folded names, built at the first lookup.
    std::optional<std::filesystem::path> find(std::string_view name) const;
    const Entry* findEntry(std::string_view name) const;
    // The same without short names: the entry a copy under that name replaces.
    std::optional<std::filesystem::path> findIgnoringCase(std::string_view name) const;

    // The names of the plain, visible files that match the pattern, in
    // case-insensitive name order.
    std::vector<std::string> filesMatching(std::string_view pattern) const;

    // Every entry, in the order the folder listed them (unsorted, so that a
    // walk over all names, such as the scan for the highest number, costs
    // no sort: test entry.plainFile and matchesPattern on each).
    const std::vector<Entry>& entries() const { return entries_; }

    std::filesystem::path pathOf(const Entry& entry) const;

    // An index over given entries instead of a real listing, for tests and
    // fuzzing of the lookups.
    static FolderIndex fromEntries(std::filesystem::path folder, std::vector<Entry> entries);

private:
    const Entry* lookUp(std::string_view name, bool shortNames) const;
    void inBirthOrder(std::vector<std::size_t>& candidates) const;
    void buildHashTable() const;
    std::optional<std::filesystem::path> exactUnlisted(std::string_view name) const;
    const std::vector<std::size_t>& sorted() const;
    const std::vector<std::string>& foldedNames() const;

    bool exists_ = false;
    bool listed_ = false;
    std::filesystem::path folder_;
    // The folder held open for the opens through this index, from the first
    // one on (shared by every copy of the index). Opened once even when
    // several threads open files through the index at the same time.
    native::FolderHandle* heldFolder() const;
    struct HeldFolder {
        std::once_flag opened;
        std::unique_ptr<native::FolderHandle> handle;
    };
    std::shared_ptr<HeldFolder> held_;
    friend class TextFile;
    std::vector<Entry> entries_;
    // The names upper-cased (ASCII), parallel to entries_; built at first need.
    mutable std::vector<std::string> folded_;
    // Indexes into entries_ by folded name, then bytes; built at first need.
    mutable std::vector<std::size_t> sorted_;
    mutable bool sortedBuilt_ = false;
    // Open-addressing hash table over the folded names (index + 1, 0 for a
    // free slot), at most half full; built at the first lookup.
    struct Slot {
        std::size_t hash = 0;
        std::size_t index = 0;
    };
    mutable std::vector<Slot> slots_;
};

// A directory listing with first/next semantics: first() starts a new
// listing (ending any earlier one) and gives its first name, or "" when
// nothing matches; next() gives the following name, "" after the last.
// Names are bare, one path component each; plain visible files only, in
// case-insensitive name order (so which of two Load files an installation
// takes does not depend on the file system). The folder is read once, at
// first(). A walk over a whole store (the scan) goes through
// FolderIndex::entries() instead and spares the sort.
class FileListing {
public:
    // pathPattern is a folder text followed by a pattern, e.g. skinDir + "37_*.tpc".
    std::string first(std::string_view pathPattern);
    std::string next();

private:
    std::vector<std::string> names_;
    std::size_t position_ = 0;
};

// Splits "folder\pattern" at the last separator; folder keeps that
// separator ("\" and "/" stay roots), and is "" without one.
struct FolderAndName {
    std::string folder;
    std::string name;
};
FolderAndName splitLast(std::string_view pathText);

// A text file opened for reading, read byte by byte through a buffer.
class TextFile {
public:
    static constexpr int endOfData = -1;
    static constexpr int readFailed = -2;

    TextFile();
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    // Failure 53 when the file does not exist (76 when its folder does not);
    // every other failure has another number: 75 for a folder of that name
    // or anything else that is not a plain file, 70 for no permission or a
    // file in use.
    MaybeFailure open(std::string_view pathText);
    // The same for a name of an index made beforehand.
    MaybeFailure open(const FolderIndex& folder, std::string_view name);
    // The same for an entry that a lookup in that index found. Safe on
    // several threads at once (each with a TextFile of its own): it reads
    // the index and changes nothing in it.
    MaybeFailure open(const FolderIndex& folder, const FolderIndex::Entry& entry);
    void close();
    bool isOpen() const;

    // The next byte (0..255), endOfData, or readFailed (see failure()).
    int get();
    const MaybeFailure& failure() const { return failure_; }

private:
    MaybeFailure openResolved(const std::filesystem::path& path, bool knownRegularFile);
    void prepareBuffer();
    struct Native;
    std::unique_ptr<Native> native_;
    std::vector<unsigned char> buffer_;
    std::size_t position_ = 0;
    std::size_t filled_ = 0;
    MaybeFailure failure_;
};

// Opens and closes a file at once, reading nothing: tells whether it could
// be opened for reading.
MaybeFailure probeReadable(std::string_view pathText);

// Deletes every plain file of the folder that matches the pattern
// (pathPattern = folder text + pattern). Goes on after a file that cannot be
// deleted; reports 53 when nothing matched, otherwise the first failure.
MaybeFailure deleteMatching(std::string_view pathPattern);

// Copies sourcePath to targetFolder\targetName, replacing a file of that name
// whatever its letter case; the result carries targetName's letter case.
// targetName is one path component (52 when it holds a separator of this
// platform, or is "." or ".."). The content is written to a hidden temporary
// file ".ptl-*.tmp" in the target folder, synced, and then put in place in
// one step, so the target is either the old or the new file; on failure the
// temporary file is removed. A read-only target or a folder of that name
// fails with 75 and stays as it was. The copy does not carry the source's
// permissions over, so a write-protected store file installs writable.
MaybeFailure copyReplacing(std::string_view sourcePath, std::string_view targetFolder,
                           std::string_view targetName);

} // namespace ptl::platform
