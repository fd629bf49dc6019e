// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/transaction/JournalCheck.h"

#include "platform/names/LetterCase.h"
#include "platform/os/FileFacts.h"
#include "platform/os/NativeFiles.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

namespace {

std::optional<std::uint64_t> sizeOf(const fs::path& file)
{
    std::uintmax_t size = 0;
    if (platform::native::fileSize(file, size)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size);
}

std::string bytes(std::uint64_t size)
{
    return std::to_string(size) + (size == 1 ? " byte" : " bytes");
}

// The lines of the plans of the copies that the journal says failed: their
// steps may or may not have been taken.
std::vector<bool> linesOfFailedCopies(const std::vector<JournalEntry>& entries)
{
    std::vector<bool> failed(entries.size(), false);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].kind != JournalEntry::Kind::FailedCopy) {
            continue;
        }
        for (std::size_t t = i; t-- > 0;) {
            if (entries[t].kind == JournalEntry::Kind::Temporary &&
                entries[t].name == entries[i].name) {
                for (std::size_t line = t - std::min(t, entries[i].planLines); line < t; ++line) {
                    failed[line] = true;
                }
                break;
            }
        }
    }
    return failed;
}

// Whether the file is a kept file that is still in the keeping folder: a
// copy whose new file never reached the disk leaves the old file under the
// new name (a letter case taken after it).
bool isAKeptFile(const TransactionFolders& folders, const std::vector<JournalEntry>& entries,
                 const fs::path& file, const std::string& name)
{
    const std::string folded = platform::fold(name);
    return std::any_of(entries.begin(), entries.end(), [&](const JournalEntry& entry) {
        return entry.kind == JournalEntry::Kind::Keep && platform::fold(entry.name) == folded &&
               native::entryExists(folders.inKeeping(entry.kept)) &&
               native::sameFile(folders.inKeeping(entry.kept), file);
    });
}

// Whether a later Keep or Create names the file in any letter case: the
// file made may have been replaced or renamed by that later step.
bool namedLater(const std::vector<JournalEntry>& entries, std::size_t index)
{
    const std::string folded = platform::fold(entries[index].name);
    for (std::size_t i = index + 1; i < entries.size(); ++i) {
        if ((entries[i].kind == JournalEntry::Kind::Keep ||
             entries[i].kind == JournalEntry::Kind::Create) &&
            platform::fold(entries[i].name) == folded) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string sizesNotBorneOut(const TransactionFolders& folders, TransactionWords words,
                             const JournalRecord& record, bool completed, bool clearing)
{
    if (!record.sized) {
        return {};
    }
    const auto& entries = record.entries;
    // The sizes the journal gives each name: of the files kept that are no
    // longer in the keeping folder, so in the folder still or again (any
    // letter case, as a kept file goes back over the name in other
    // letters), and of the files made.
    std::map<std::string, std::set<std::uint64_t>> keptSizes;
    std::map<std::string, std::set<std::uint64_t>> madeSizes;
    for (const JournalEntry& entry : entries) {
        if (entry.kind == JournalEntry::Kind::Keep && entry.size &&
            !native::entryExists(folders.inKeeping(entry.kept))) {
            keptSizes[platform::fold(entry.name)].insert(*entry.size);
        } else if (entry.kind == JournalEntry::Kind::Create && entry.size) {
            madeSizes[entry.name].insert(*entry.size);
        }
    }
    const std::vector<bool> ofFailedCopies = linesOfFailedCopies(entries);
    const std::string folder(words.folder);
    const std::string keeping = native::textFromPath(folders.keeping);
    const std::string completedBut =
        "\nIt says that the " + std::string(words.change) + " had completed, but ";
    std::string lines;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const JournalEntry& entry = entries[i];
        if (!entry.size) {
            continue;
        }
        const std::string says = ", where its record says " + bytes(*entry.size) + ".";
        // Every step of a completed change was taken, but a failed copy's.
        const bool taken = completed && !ofFailedCopies[i];
        if (entry.kind == JournalEntry::Kind::Keep) {
            const fs::path kept = folders.inKeeping(entry.kept);
            if (native::entryExists(kept)) {
                if (const auto size = sizeOf(kept); size && *size != *entry.size) {
                    lines += "\n" + entry.name + ", kept in " + keeping + " as " + entry.kept +
                             ", is " + bytes(*size) + says;
                }
                continue;
            }
            if (taken && !clearing) {
                lines += completedBut + entry.name + " is not kept in " + keeping + ".";
                continue;
            }
            const fs::path place = native::entryIn(folders.folder, entry.name);
            const auto size =
                !completed && native::entryExists(place) ? sizeOf(place) : std::nullopt;
            if (size && !keptSizes[platform::fold(entry.name)].contains(*size)) {
                lines += "\n" + entry.name + " in the " + folder + " is " + bytes(*size) + says;
            }
        } else if (entry.kind == JournalEntry::Kind::Create) {
            const fs::path made = native::entryIn(folders.folder, entry.name);
            if (!native::existsWithExactName(made)) {
                if (taken && !namedLater(entries, i)) {
                    lines += completedBut + entry.name + " is not in the " + folder + ".";
                }
                continue;
            }
            const auto size = sizeOf(made);
            // Once put back, a kept file of the name may stand there.
            if (size && !madeSizes[entry.name].contains(*size) &&
                !keptSizes[platform::fold(entry.name)].contains(*size) &&
                !isAKeptFile(folders, entries, made, entry.name)) {
                lines += "\n" + entry.name + " in the " + folder + " is " + bytes(*size) + says;
            }
        }
    }
    return lines;
}

} // namespace ptl
