// SPDX-License-Identifier: GPL-3.0-or-later
// One listing of one folder and the name lookups over it.
#include "platform/files/FolderIndex.h"
#include "platform/files/PathResolutionInternal.h"
#include "platform/names/LetterCase.h"
#include "platform/names/NamePatterns.h"
#include "platform/names/ShortNames.h"

#include "platform/os/EntryTypes.h"
#include "platform/os/NativeFiles.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ptl::platform {

namespace fs = std::filesystem;

using detail::entryExists;
using detail::fitsShortName;
using detail::isFolder;
using detail::isOneComponent;
using detail::parseShortName;
using detail::resolvePath;
using detail::ShortName;

namespace {

// Turns one folder listing into entries and answers name lookups from that snapshot. A factory
// fills entries_; the folded names, the sorted order and the hash table are derived from it on
// demand inside const methods and hold positions in it, so entries_ must stay as it is once a
// lookup has run. find() and findEntry() try the hash table first and walk the sorted order for a
// short name only when that misses.
std::vector<FolderIndex::Entry> entriesOf(std::vector<native::ListedEntry>& listed)
{
    std::vector<FolderIndex::Entry> entries;
    entries.reserve(listed.size());
    for (native::ListedEntry& item : listed) {
        FolderIndex::Entry entry;
        entry.name = std::move(item.name);
        entry.regularFile = item.regularFile;
        entry.plainFile = item.regularFile && !item.hidden;
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace

FolderIndex FolderIndex::of(std::string_view folderText)
{
    const std::optional<fs::path> folder = resolvePath(folderText).found;
    // A text that resolves to a file passes this test and is turned away by ofFolder().
    return folder ? ofFolder(*folder) : FolderIndex();
}

FolderIndex FolderIndex::ofFolder(const fs::path& folder)
{
    FolderIndex index;
    if (!isFolder(folder)) {
        return index;
    }
    index.exists_ = true;
    index.folder_ = folder;
    index.held_ = std::make_shared<HeldFolder>();
    std::vector<native::ListedEntry> listed;
    // After a failed listing, whatever was gathered is still indexed; listed_ only tells find()
    // that a miss proves nothing.
    index.listed_ = !native::listFolder(folder, listed);
    index.entries_ = entriesOf(listed);
    return index;
}

FolderIndex FolderIndex::ofFolderFor(const fs::path& folder, std::span<const std::string> names)
{
    FolderIndex index;
    if (!isFolder(folder)) {
        return index;
    }
    index.exists_ = true;
    index.listed_ = true;
    index.folder_ = folder;
    index.held_ = std::make_shared<HeldFolder>();
    std::vector<Entry> exact;
    std::vector<std::string> folded;
    std::vector<ShortName> shortNames;
    for (const std::string& name : names) {
        if (!isOneComponent(name)) {
            continue;
        }
        folded.push_back(fold(name));
        const fs::path found = folder / native::pathFromText(name);
        // A link counts whether or not it leads anywhere, as in a listing.
        if (entryExists(found)) {
            Entry entry;
            entry.name = name;
            entry.regularFile = native::entryType(found) == native::EntryType::File;
            entry.plainFile = entry.regularFile && !native::isHidden(found);
            exact.push_back(std::move(entry));
        } else if (std::optional<ShortName> shortName = parseShortName(name)) {
            shortNames.push_back(std::move(*shortName));
        }
    }
    if (exact.size() == folded.size()) {
        // Every name is there as it is: nothing else could answer it.
        std::sort(exact.begin(), exact.end(),
                  [](const Entry& a, const Entry& b) { return a.name < b.name; });
        exact.erase(std::unique(exact.begin(), exact.end(),
                                [](const Entry& a, const Entry& b) { return a.name == b.name; }),
                    exact.end());
        index.entries_ = std::move(exact);
        return index;
    }
    // One listing that keeps what a lookup of any of the names can meet.
    std::vector<native::ListedEntry> listed;
    std::string foldedName;
    index.listed_ = !native::listFolder(folder, listed, [&](std::string_view name) {
        foldedName.assign(name);
        for (char& c : foldedName) {
            c = foldChar(c);
        }
        for (const std::string& wanted : folded) {
            if (foldedName == wanted) {
                return true;
            }
        }
        for (const ShortName& shortName : shortNames) {
            if (fitsShortName(foldedName, shortName)) {
                return true;
            }
        }
        return false;
    });
    if (!index.listed_) {
        return index; // lookups fall back to the exact name, as for a full index
    }
    index.entries_ = entriesOf(listed);
    return index;
}

FolderIndex FolderIndex::fromEntries(fs::path folder, std::vector<Entry> entries)
{
    FolderIndex index;
    index.exists_ = true;
    index.listed_ = true;
    index.folder_ = std::move(folder);
    index.held_ = std::make_shared<HeldFolder>();
    index.entries_ = std::move(entries);
    return index;
}

namespace {

// The hash of a name with its letters folded (FNV-1a over the folded bytes).
std::uint32_t foldedHash(std::string_view name)
{
    std::uint32_t hash = 2166136261U;
    for (const char c : name) {
        hash = (hash ^ static_cast<unsigned char>(foldChar(c))) * 16777619U;
    }
    return hash;
}

// <0, 0, >0 as the folded names compare byte by byte.
int compareFolded(std::string_view a, std::string_view b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(foldChar(a[i]));
        const auto y = static_cast<unsigned char>(foldChar(b[i]));
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

const std::vector<std::size_t>& FolderIndex::sorted() const
{
    if (!sortedBuilt_) {
        sorted_.resize(entries_.size());
        for (std::size_t i = 0; i < sorted_.size(); ++i) {
            sorted_[i] = i;
        }
        std::sort(sorted_.begin(), sorted_.end(), [&](std::size_t a, std::size_t b) {
            const int folded = compareFolded(entries_[a].name, entries_[b].name);
            if (folded != 0) {
                return folded < 0;
            }
            return entries_[a].name < entries_[b].name;
        });
        sortedBuilt_ = true;
    }
    return sorted_;
}

void FolderIndex::buildHashTable() const
{
    if (!slots_.empty()) {
        return;
    }
    std::size_t size = 16;
    while (size / 4 * 3 < entries_.size()) {
        size *= 2;
    }
    slots_.assign(size, Slot{});
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const std::uint32_t hash = foldedHash(entries_[i].name);
        std::size_t slot = hash & mask;
        while (slots_[slot].index != 0) {
            slot = (slot + 1) & mask;
        }
        slots_[slot] = Slot{hash, static_cast<std::uint32_t>(i + 1)};
    }
}

const FolderIndex::Entry* FolderIndex::lookUp(std::string_view name, bool shortNames) const
{
    if (!isOneComponent(name)) {
        return nullptr;
    }
    if (!shortNames) {
        buildHashTable();
        const std::uint32_t hash = foldedHash(name);
        const std::size_t mask = slots_.size() - 1;
        const Entry* best = nullptr;
        // Linear probing; every entry of the same folded name lies on the path.
        for (std::size_t slot = hash & mask; slots_[slot].index != 0; slot = (slot + 1) & mask) {
            if (slots_[slot].hash != hash) {
                continue;
            }
            const std::size_t i = slots_[slot].index - 1;
            if (!equalFolded(entries_[i].name, name)) {
                continue;
            }
            const Entry& entry = entries_[i];
            if (entry.name == name) {
                return &entry;
            }
            if (!best || entry.name < best->name) {
                best = &entry;
            }
        }
        return best;
    }
    const std::optional<ShortName> shortName = parseShortName(name);
    if (!shortName) {
        return nullptr;
    }
    std::vector<std::size_t> candidates;
    for (std::size_t i : sorted()) {
        if (fitsShortName(fold(entries_[i].name), *shortName)) {
            candidates.push_back(i);
        }
    }
    if (shortName->ordinal > candidates.size()) {
        return nullptr;
    }
    if (candidates.size() > 1) {
        inBirthOrder(candidates);
    }
    return &entries_[candidates[shortName->ordinal - 1]];
}

// Windows numbers short names in the order the entries were created. Only
// where every candidate has a birth time is that order known; otherwise the
// case-insensitive order stands.
void FolderIndex::inBirthOrder(std::vector<std::size_t>& candidates) const
{
    // Gathered apart from candidates, so that giving up halfway leaves their order untouched.
    std::vector<std::pair<std::int64_t, std::size_t>> born;
    born.reserve(candidates.size());
    for (const std::size_t i : candidates) {
        const std::optional<std::int64_t> time = native::birthTime(pathOf(entries_[i]));
        if (!time) {
            return;
        }
        born.emplace_back(*time, i);
    }
    // Stable: entries born at the same instant keep their name order.
    std::stable_sort(born.begin(), born.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t k = 0; k < born.size(); ++k) {
        candidates[k] = born[k].second;
    }
}

native::FolderHandle* FolderIndex::heldFolder() const
{
    if (!held_) {
        return nullptr;
    }
    // There is one attempt for all copies of the index; a null handle from it is returned again
    // later. The pointer stays owned by held_.
    std::call_once(held_->opened, [this] { held_->handle = native::openFolder(folder_); });
    return held_->handle.get();
}

void FolderIndex::releaseHeldFolder() const
{
    if (held_) {
        held_ = std::make_shared<HeldFolder>();
    }
}

fs::path FolderIndex::pathOf(const Entry& entry) const
{
    return folder_ / native::pathFromText(entry.name);
}

// The result points into entries_ and must not outlive the index. Unlike find(), this does not try
// the disk when the folder could not be listed.
const FolderIndex::Entry* FolderIndex::findEntry(std::string_view name) const
{
    const Entry* entry = lookUp(name, false);
    return entry ? entry : lookUp(name, true);
}

std::optional<fs::path> FolderIndex::findIgnoringCase(std::string_view name) const
{
    if (!exists_) {
        return std::nullopt;
    }
    if (const Entry* entry = lookUp(name, false)) {
        return pathOf(*entry);
    }
    // After a complete listing a miss is final and costs no further disk access.
    return listed_ ? std::nullopt : exactUnlisted(name);
}

std::optional<fs::path> FolderIndex::find(std::string_view name) const
{
    if (!exists_) {
        return std::nullopt;
    }
    if (const Entry* entry = findEntry(name)) {
        return pathOf(*entry);
    }
    return listed_ ? std::nullopt : exactUnlisted(name);
}

std::optional<fs::path> FolderIndex::exactUnlisted(std::string_view name) const
{
    // lookUp() gives null for a refused name too, so it can arrive here; without this test ".."
    // would lead out of the folder.
    if (!isOneComponent(name)) {
        return std::nullopt;
    }
    fs::path path = folder_ / native::pathFromText(name);
    return entryExists(path) ? std::optional<fs::path>(std::move(path)) : std::nullopt;
}

// Returns copies, so the names outlive a temporary index such as the one FileListing::first()
// uses.
std::vector<std::string> FolderIndex::filesMatching(std::string_view pattern) const
{
    std::vector<std::string> names;
    for (std::size_t i : sorted()) {
        const Entry& entry = entries_[i];
        if (entry.plainFile && matchesPattern(entry.name, pattern)) {
            names.push_back(entry.name);
        }
    }
    return names;
}

} // namespace ptl::platform
