#include "install/transaction/Recovery.h"
#include "install/transaction/KeepingFolder.h"

#include "install/transaction/Undo.h"
#include "platform/os/NativeFiles.h"

#include <optional>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

namespace {

RecoveryOutcome stuck(const TransactionFolders& folders, const std::string& subject,
                      const std::string& why)
{
    std::string text = subject;
    text += " was interrupted, and the game folder could not be put back as it was before.";
    text += why;
    text += "\n";
    text += whereTheFilesAre(folders.keeping);
    text += "\nPaintloupe will try again at its next start.";
    return {RecoveryOutcome::Result::Stuck, std::move(text)};
}

// Cut short before its journal was written: nothing was changed yet.
RecoveryOutcome withoutJournal(const TransactionFolders& folders, const RecoveryClient& client)
{
    if (filesInKeepingFolder(folders.keeping).empty() &&
        !native::removeEmptyFolder(folders.keeping)) {
        return {RecoveryOutcome::Result::ClearedAway, {}};
    }
    return stuck(folders, client.unknownSubject(),
                 "\nIts record of the steps is missing. Every file has been left where it is.");
}

RecoveryOutcome finishCompleted(const TransactionFolders& folders, const RecoveredJournal& journal,
                                const RecoveryClient& client)
{
    if (journal.parts) {
        if (auto failed = journal.parts->apply(journal.record.entries)) {
            return {RecoveryOutcome::Result::Stuck, client.partsNotApplied(*failed)};
        }
    }
    if (auto failed = clearCompleted(folders, journal.record.entries)) {
        return {RecoveryOutcome::Result::Stuck,
                "The folder " + native::textFromPath(folders.keeping) +
                    " of a completed installation could not be removed: " + reasonOf(*failed) +
                    "\n" + whereTheFilesAre(folders.keeping)};
    }
    return {RecoveryOutcome::Result::ClearedAway, {}};
}

RecoveryOutcome rollBack(const TransactionFolders& folders, const RecoveredJournal& journal)
{
    const auto& entries = journal.record.entries;
    if (journal.parts) {
        journal.parts->discard(entries);
    }
    std::string why;
    for (const UndoProblem& problem : undoSteps(folders, entries)) {
        why += '\n';
        why += problem.name;
        why += ": ";
        why += problem.description;
    }
    if (why.empty()) {
        if (auto failed = clearKeepingFolder(folders, entries)) {
            why += '\n';
            why += native::textFromPath(folders.keeping);
            why += ": ";
            why += reasonOf(*failed);
        }
    }
    if (!why.empty()) {
        return stuck(folders, journal.subject, why);
    }
    if (journal.parts) {
        // Staged parts its journal no longer named (a journal cut short).
        journal.parts->tidy();
    }
    if (journal.rolledBack.empty()) {
        return {RecoveryOutcome::Result::ClearedAway, {}};
    }
    return {RecoveryOutcome::Result::RolledBack, journal.rolledBack};
}

RecoveryOutcome recoverFromJournal(const TransactionFolders& folders, const fs::path& journalFile,
                                   bool completedName, RecoveryClient& client)
{
    std::string text;
    bool heldElsewhere = false;
    if (auto failed = native::readJournal(journalFile, text, heldElsewhere)) {
        return stuck(folders, client.unknownSubject(),
                     "\nIts record of the steps cannot be read: " + reasonOf(*failed) +
                         "\nEvery file has been left where it is.");
    }
    if (heldElsewhere) {
        return {RecoveryOutcome::Result::Running, {}};
    }
    const RecoveredJournal journal = client.read(text);
    if (journal.record.damaged) {
        return stuck(folders, journal.subject,
                     "\nIts record of the steps is damaged. Every file has been left where it is.");
    }
    if (const std::string refused = client.refusal(); !refused.empty()) {
        return stuck(folders, journal.subject, refused);
    }
    if (journal.record.complete || completedName) {
        return finishCompleted(folders, journal, client);
    }
    return rollBack(folders, journal);
}

} // namespace

RecoveryOutcome recoverTransaction(const fs::path& folder, RecoveryClient& client)
{
    const TransactionFolders folders = TransactionFolders::of(folder);
    if (!native::entryExists(folders.keeping)) {
        return {};
    }
    if (native::isLink(folders.keeping)) {
        // Not ours: what it leads to is never read, changed or removed.
        return {RecoveryOutcome::Result::Stuck,
                "The folder " + native::textFromPath(folders.keeping) +
                    " of an interrupted installation is a link to another place. Paintloupe "
                    "has left it and everything it leads to as it is."};
    }
    fs::path journal = folders.inKeeping(journalFileName);
    const bool completedName = !native::entryExists(journal) &&
                               native::entryExists(folders.inKeeping(completedJournalName));
    if (completedName) {
        journal = folders.inKeeping(completedJournalName);
    }
    if (!native::entryExists(journal)) {
        return withoutJournal(folders, client);
    }
    return recoverFromJournal(folders, journal, completedName, client);
}

} // namespace ptl
