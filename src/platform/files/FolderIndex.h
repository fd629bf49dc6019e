// SPDX-License-Identifier: GPL-3.0-or-later
// One listing of one folder and the name lookups over it (exact, letter
// case ignored, 8.3 short names; see PathResolution.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ptl::platform {

namespace native {
class FolderHandle;
}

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
    // An index that answers find() and findEntry() for these names as an
    // index of the whole folder would, holding only the entries that can
    // answer them: the names that exist as they are, found without a
    // listing, or, when one does not, every entry that matches one of the
    // names but for letter case or as a short name, kept from one listing.
    // For a few names in a large folder (a gallery page in the store).
    static FolderIndex ofFolderFor(const std::filesystem::path& folder,
                                   std::span<const std::string> names);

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

    // Opens now the folder that opens through this index hold (otherwise
    // opened at the first such open), for threads started afterwards that
    // open files through the index from a file table of their own.
    void holdFolderOpen() const { heldFolder(); }
    // Closes the folder that opens through this index hold, to be opened
    // again at the next such open: for an index kept between operations,
    // since an open folder keeps its parents from being renamed on Windows.
    // Only while no open through the index is under way.
    void releaseHeldFolder() const;
    // Builds now the table that lookups by name go through (otherwise built
    // at the first lookup), for an index kept for later operations.
    void prepareLookups() const { buildHashTable(); }

    // An index over given entries instead of a real listing, for tests and
    // fuzzing of the lookups.
    static FolderIndex fromEntries(std::filesystem::path folder, std::vector<Entry> entries);

private:
    const Entry* lookUp(std::string_view name, bool shortNames) const;
    void inBirthOrder(std::vector<std::size_t>& candidates) const;
    void buildHashTable() const;
    std::optional<std::filesystem::path> exactUnlisted(std::string_view name) const;
    const std::vector<std::size_t>& sorted() const;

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
    mutable std::shared_ptr<HeldFolder> held_;
    friend class TextFile;
    std::vector<Entry> entries_;
    // Indexes into entries_ by folded name, then bytes; built at first need.
    mutable std::vector<std::size_t> sorted_;
    mutable bool sortedBuilt_ = false;
    // Open-addressing hash table over the folded names (index + 1, 0 for a
    // free slot), at most three quarters full; built at the first lookup.
    // The names are folded as they are hashed and compared, never stored
    // folded: in a store of 33,600 files that spares megabytes. Kept over the
    // standard containers because the warm search of the bench store (one
    // lookup per descriptor number) measured slower with them: 38 ms with this
    // table, 42 ms with std::unordered_multimap, 47-50 ms with a binary search
    // over sorted() (search-warm-vs-parallel-floor 1.20 / 1.26 / 1.44-1.58).
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t index = 0;
    };
    mutable std::vector<Slot> slots_;
};

} // namespace ptl::platform
