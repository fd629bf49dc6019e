// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/transaction/Undo.h"

#include "install/transaction/Durability.h"

#include "platform/os/NativeFiles.h"

#include <algorithm>
#include <set>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

namespace {

// Undoes one step; true when it moved a file of the folder.
bool undoStep(const TransactionFolders& folders, const JournalEntry& entry,
              std::vector<UndoProblem>& problems)
{
    switch (entry.kind) {
    case JournalEntry::Kind::Create: {
        // Only under exactly its own name: on Windows a name in another
        // letter case would find the player's file it replaced.
        const fs::path made = folders.folder / native::pathFromText(entry.name);
        if (!native::existsWithExactName(made)) {
            return false;
        }
        if (auto failed = native::removeFile(made)) {
            problems.push_back({entry.name, reasonOf(*failed)});
        }
        return true;
    }
    case JournalEntry::Kind::Keep: {
        // Still there under its second name: the step happened (or the
        // file is a second name of the one in place), so it goes back.
        const fs::path kept = folders.inKeeping(entry.kept);
        if (!native::entryExists(kept)) {
            return false;
        }
        const fs::path place = folders.folder / native::pathFromText(entry.name);
        // A file in the name's other letters (one the cut journal no longer
        // names) would keep its letters under the move: it goes first, as
        // the move would replace its bytes anyway.
        if (native::entryExists(place) && !native::existsWithExactName(place)) {
            if (auto failed = native::removeFile(place)) {
                problems.push_back({entry.name, reasonOf(*failed)});
                return true;
            }
        }
        if (auto failed = native::moveOver(kept, place)) {
            problems.push_back({entry.name, reasonOf(*failed)});
        }
        return true;
    }
    case JournalEntry::Kind::Temporary: {
        const fs::path temporary = folders.inKeeping(entry.name);
        if (native::entryExists(temporary)) {
            (void)native::removeFile(temporary); // cleared with the folder otherwise
        }
        return false;
    }
    case JournalEntry::Kind::SetPart:
    case JournalEntry::Kind::DropPart:
    case JournalEntry::Kind::Complete:
    case JournalEntry::Kind::FailedCopy:
        break; // the parts of the layer above are not in the folder
    }
    return false;
}

// The names in the keeping folder that the entries account for.
std::set<std::string> namedInKeeping(const std::vector<JournalEntry>& entries,
                                     const std::set<std::string>& journals)
{
    std::set<std::string> named = journals;
    for (const JournalEntry& entry : entries) {
        if (entry.kind == JournalEntry::Kind::Keep) {
            named.insert(entry.kept);
        } else if (entry.kind == JournalEntry::Kind::Temporary) {
            named.insert(entry.name);
        }
    }
    return named;
}

// A temporary file of a copy that is no game file's second name: the
// program's own copy of a store file, which no undo needs. A journal cut
// inside a copy's lines no longer names it.
bool isLeftoverCopy(const TransactionFolders& folders, const std::string& name)
{
    return isTemporaryName(name) && native::nameCount(folders.inKeeping(name)) == 1;
}

// The journals go last, once the folder holds nothing else for good.
MaybeFailure removeJournals(const TransactionFolders& folders,
                            const std::vector<std::string>& journalsThere)
{
    if (!journalsThere.empty()) {
        if (auto failed = durable::emptiedBeforeJournal(folders)) {
            return failed;
        }
    }
    for (const std::string& journal : journalsThere) {
        if (auto failed = native::removeFile(folders.inKeeping(journal))) {
            return failed;
        }
    }
    return native::removeEmptyFolder(folders.keeping);
}

} // namespace

std::vector<UndoProblem> undoSteps(const TransactionFolders& folders,
                                   const std::vector<JournalEntry>& entries)
{
    std::vector<UndoProblem> problems;
    bool moved = false;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        moved = undoStep(folders, *it, problems) || moved;
    }
    if (moved) {
        if (auto failed = durable::filesBack(folders.folder)) {
            problems.push_back({native::textFromPath(folders.folder), reasonOf(*failed)});
        }
    }
    return problems;
}

MaybeFailure clearKeepingFolder(const TransactionFolders& folders,
                                const std::vector<JournalEntry>& entries)
{
    if (!native::entryExists(folders.keeping)) {
        return std::nullopt;
    }
    const std::set<std::string> journals{std::string(journalFileName),
                                         std::string(completedJournalName)};
    const std::set<std::string> named = namedInKeeping(entries, journals);
    std::vector<native::ListedEntry> listed;
    if (auto failed = native::listOwnFolder(folders.keeping, listed)) {
        return failed;
    }
    MaybeFailure firstFailure;
    std::vector<std::string> journalsThere;
    bool strays = false;
    for (const native::ListedEntry& entry : listed) {
        if (!named.contains(entry.name) && !isLeftoverCopy(folders, entry.name)) {
            strays = true;
        } else if (journals.contains(entry.name)) {
            journalsThere.push_back(entry.name);
        } else if (auto failed = native::removeFile(folders.inKeeping(entry.name))) {
            // A link of that name goes itself; a folder stays.
            if (!firstFailure) {
                firstFailure = std::move(failed);
            }
        }
    }
    if (firstFailure) {
        return firstFailure;
    }
    if (strays) {
        return Failure{
            failure::pathFileAccess,
            "it holds files that the record of the steps does not name; they have been left "
            "where they are"};
    }
    return removeJournals(folders, journalsThere);
}

MaybeFailure clearCompleted(const TransactionFolders& folders,
                            const std::vector<JournalEntry>& entries)
{
    const fs::path journal = folders.inKeeping(journalFileName);
    if (native::entryExists(journal)) {
        if (auto failed =
                native::renameNoReplace(journal, folders.inKeeping(completedJournalName))) {
            return failed;
        }
        if (auto failed = durable::completedNameKept(folders)) {
            return failed;
        }
    }
    return clearKeepingFolder(folders, entries);
}

MaybeFailure filesInKeepingFolder(const fs::path& keeping, std::vector<std::string>& names)
{
    std::vector<native::ListedEntry> entries;
    if (auto failed = native::listOwnFolder(keeping, entries)) {
        return failed;
    }
    for (const native::ListedEntry& entry : entries) {
        if (entry.name != journalFileName && entry.name != completedJournalName) {
            names.push_back(entry.name);
        }
    }
    std::sort(names.begin(), names.end());
    return std::nullopt;
}

std::vector<std::string> filesInKeepingFolder(const fs::path& keeping)
{
    std::vector<std::string> names;
    (void)filesInKeepingFolder(keeping, names);
    return names;
}

std::string whereTheFilesAre(const fs::path& keeping)
{
    const std::string folder = native::textFromPath(keeping);
    std::vector<std::string> names;
    if (auto failed = filesInKeepingFolder(keeping, names)) {
        return "The files that are not back yet are in " + folder +
               ", which cannot be listed: " + reasonOf(*failed);
    }
    // The copies' temporary files hold what the store holds, or are second
    // names of new files in the folder: no file of the player's.
    std::erase_if(names, [](const std::string& name) { return isTemporaryName(name); });
    if (names.empty()) {
        return "Nothing that is not back yet is kept in " + folder + ".";
    }
    std::string text = "The files that are not back yet are in " + folder + ":";
    for (const std::string& name : names) {
        text += "\n" + name;
    }
    return text;
}

} // namespace ptl
