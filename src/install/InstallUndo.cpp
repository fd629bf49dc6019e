#include "install/InstallUndo.h"

#include "platform/NativeFiles.h"

#include <algorithm>
#include <set>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

std::vector<UndoProblem> undoSteps(const fs::path& gameFolder,
                                   const std::vector<JournalEntry>& entries)
{
    const fs::path keeping = keepingFolderIn(gameFolder);
    std::vector<UndoProblem> problems;
    bool moved = false;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        const JournalEntry& entry = *it;
        switch (entry.kind) {
        case JournalEntry::Kind::Create: {
            // Only under exactly its own name: on Windows a name in another
            // letter case would find the player's file it replaced.
            const fs::path made = gameFolder / native::pathFromText(entry.name);
            if (native::existsWithExactName(made)) {
                moved = true;
                if (auto failed = native::removeFile(made)) {
                    problems.push_back({entry.name, reasonOf(*failed)});
                }
            }
            break;
        }
        case JournalEntry::Kind::Keep: {
            // Still there under its second name: the step happened (or the
            // file is a second name of the one in place), so it goes back.
            const fs::path kept = keeping / native::pathFromText(entry.kept);
            if (native::entryExists(kept)) {
                moved = true;
                if (auto failed =
                        native::moveOver(kept, gameFolder / native::pathFromText(entry.name))) {
                    problems.push_back({entry.name, reasonOf(*failed)});
                }
            }
            break;
        }
        case JournalEntry::Kind::Temporary: {
            const fs::path temporary = keeping / native::pathFromText(entry.name);
            if (native::entryExists(temporary)) {
                (void)native::removeFile(temporary); // cleared with the folder otherwise
            }
            break;
        }
        case JournalEntry::Kind::SetKept:
        case JournalEntry::Kind::DropKept:
        case JournalEntry::Kind::Complete:
            break; // the kept sets are not in the game folder (KeptSkins.h)
        }
    }
    if (moved) {
        // The files must be back for good before the journal may go.
        if (auto failed = native::syncFolder(gameFolder)) {
            problems.push_back({native::textFromPath(gameFolder), reasonOf(*failed)});
        }
    }
    return problems;
}

MaybeFailure clearKeepingFolder(const fs::path& gameFolder,
                                const std::vector<JournalEntry>& entries)
{
    const fs::path keeping = keepingFolderIn(gameFolder);
    if (!native::entryExists(keeping)) {
        return std::nullopt;
    }
    const std::set<std::string> journals{std::string(journalFileName),
                                         std::string(completedJournalName)};
    std::set<std::string> named = journals;
    for (const JournalEntry& entry : entries) {
        if (entry.kind == JournalEntry::Kind::Keep) {
            named.insert(entry.kept);
        } else if (entry.kind == JournalEntry::Kind::Temporary) {
            named.insert(entry.name);
        }
    }
    std::vector<native::ListedEntry> listed;
    if (auto failed = native::listOwnFolder(keeping, listed)) {
        return failed;
    }
    MaybeFailure firstFailure;
    std::vector<std::string> journalsThere;
    bool strays = false;
    for (const native::ListedEntry& entry : listed) {
        if (!named.contains(entry.name)) {
            strays = true;
        } else if (journals.contains(entry.name)) {
            journalsThere.push_back(entry.name);
        } else if (auto failed = native::removeFile(keeping / native::pathFromText(entry.name))) {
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
    if (!journalsThere.empty()) {
        // Emptied for good before the journal goes: a power cut must never
        // leave the folder holding files without the journal that names them.
        if (auto failed = native::syncFolder(keeping)) {
            return failed;
        }
    }
    for (const std::string& journal : journalsThere) {
        if (auto failed = native::removeFile(keeping / native::pathFromText(journal))) {
            return failed;
        }
    }
    // No flush after: a power cut that loses the removal leaves the folder
    // empty, and the next start removes an empty one.
    return native::removeEmptyFolder(keeping);
}

MaybeFailure clearCompleted(const fs::path& gameFolder, const std::vector<JournalEntry>& entries)
{
    const fs::path keeping = keepingFolderIn(gameFolder);
    const fs::path journal = keeping / native::pathFromText(journalFileName);
    if (native::entryExists(journal)) {
        if (auto failed = native::renameNoReplace(
                journal, keeping / native::pathFromText(completedJournalName))) {
            return failed;
        }
    }
    return clearKeepingFolder(gameFolder, entries);
}

std::vector<std::string> filesInKeepingFolder(const fs::path& gameFolder)
{
    std::vector<native::ListedEntry> entries;
    std::vector<std::string> names;
    if (native::listOwnFolder(keepingFolderIn(gameFolder), entries)) {
        return names;
    }
    for (const native::ListedEntry& entry : entries) {
        if (entry.name != journalFileName && entry.name != completedJournalName) {
            names.push_back(entry.name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string whereTheFilesAre(const fs::path& gameFolder)
{
    std::string text = "The files that are not back yet are in " +
                       native::textFromPath(keepingFolderIn(gameFolder)) + ":";
    for (const std::string& name : filesInKeepingFolder(gameFolder)) {
        text += "\n" + name;
    }
    return text;
}

} // namespace ptl
