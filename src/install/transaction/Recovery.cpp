// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/transaction/Recovery.h"

#include "install/transaction/JournalCheck.h"
#include "install/transaction/KeepingFolder.h"
#include "install/transaction/Undo.h"
#include "platform/os/NativeFiles.h"

#include <optional>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

namespace {

// The folder being recovered, and the words its texts use.
struct RecoveryPlace {
    TransactionFolders folders;
    TransactionWords words;
};

// The reason must bring its own line end, as nothing is put between it and the sentence before.
// With the words "game folder" the text runs "<subject> was interrupted, and the game folder could
// not be put back as it was before.", then the reason, then the files still in the keeping folder
// at this moment.
RecoveryOutcome stuck(const RecoveryPlace& place, const std::string& subject,
                      const std::string& why)
{
    std::string text = subject;
    text += " was interrupted, and the " + std::string(place.words.folder) +
            " could not be put back as it was before.";
    text += why;
    text += "\n";
    text += whereTheFilesAre(place.folders.keeping);
    text += "\nPaintloupe will try again at its next start.";
    return {RecoveryOutcome::Result::Stuck, std::move(text)};
}

// What the journal says of the folder that the folder does not bear out, a
// line each; empty when it matches. A checksum tells a damaged journal from
// a whole one, not a journal whose lines were made to fit from the folder.
std::string mismatches(const RecoveryPlace& place, const JournalRecord& record, bool completed,
                       bool completedName)
{
    const TransactionFolders& folders = place.folders;
    std::string lines;
    bool copying = false;
    for (const JournalEntry& entry : record.entries) {
        // (A completed one's kept files go as its keeping folder is cleared.)
        if (entry.kind == JournalEntry::Kind::Keep && !completed &&
            !native::entryExists(folders.inKeeping(entry.kept)) &&
            !native::entryExists(native::entryIn(folders.folder, entry.name))) {
            lines += "\n" + entry.name + " is neither in the " + std::string(place.words.folder) +
                     " nor kept in " + native::textFromPath(folders.keeping) + ".";
        }
        // A copy's temporary file that is still no file's second name never
        // reached its place.
        copying = copying || (entry.kind == JournalEntry::Kind::Temporary && completed &&
                              native::nameCount(folders.inKeeping(entry.name)) == 1);
    }
    if (copying) {
        lines += "\nIt says that the " + std::string(place.words.change) +
                 " had completed, but a file was still being copied.";
    }
    lines += sizesNotBorneOut(folders, place.words, record, completed, completedName);
    if (lines.empty()) {
        return {};
    }
    return "\nIts record of the steps does not match the " + std::string(place.words.folder) + ":" +
           lines + "\nEvery file has been left where it is.";
}

// Cut short before its journal was written: nothing was changed yet.
RecoveryOutcome withoutJournal(const RecoveryPlace& place, const RecoveryClient& client)
{
    // A folder that cannot be listed also gives no names, so the removal decides: it returns a
    // failure or nothing, and only nothing counts as cleared away.
    if (filesInKeepingFolder(place.folders.keeping).empty() &&
        !native::removeEmptyFolder(place.folders.keeping)) {
        return {RecoveryOutcome::Result::ClearedAway, {}};
    }
    return stuck(place, client.unknownSubject(),
                 "\nIts record of the steps is missing. Every file has been left where it is.");
}

RecoveryOutcome finishCompleted(const RecoveryPlace& place, const RecoveredJournal& journal,
                                const RecoveryClient& client)
{
    if (journal.parts) {
        // The parts go before the clearing: if they fail, the journal is still there, and the next
        // start comes back here to apply them again.
        if (auto failed = journal.parts->apply(journal.record.entries)) {
            return {RecoveryOutcome::Result::Stuck, client.partsNotApplied(*failed)};
        }
    }
    if (auto failed = clearCompleted(place.folders, journal.record.entries)) {
        return {RecoveryOutcome::Result::Stuck,
                "The folder " + native::textFromPath(place.folders.keeping) + " of a completed " +
                    std::string(place.words.change) + " could not be removed: " +
                    reasonOf(*failed) + "\n" + whereTheFilesAre(place.folders.keeping)};
    }
    return {RecoveryOutcome::Result::ClearedAway, {}};
}

RecoveryOutcome rollBack(const RecoveryPlace& place, const RecoveredJournal& journal)
{
    const auto& entries = journal.record.entries;
    if (journal.parts) {
        // Reports no failure, so it cannot stop the undo. When the undo gets stuck, the next start
        // discards the same entries again.
        journal.parts->discard(entries);
    }
    std::string why;
    for (const UndoProblem& problem : undoSteps(place.folders, entries)) {
        why += '\n';
        why += problem.name;
        why += ": ";
        why += problem.description;
    }
    // Cleared only when every step went back, since the keeping folder may hold the one copy of a
    // file that did not. A failed clearing is reported in the same "name: reason" form.
    if (why.empty()) {
        if (auto failed = clearKeepingFolder(place.folders, entries)) {
            why += '\n';
            why += native::textFromPath(place.folders.keeping);
            why += ": ";
            why += reasonOf(*failed);
        }
    }
    if (!why.empty()) {
        return stuck(place, journal.subject, why);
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

RecoveryOutcome recoverFromJournal(const RecoveryPlace& place, const fs::path& journalFile,
                                   bool completedName, RecoveryClient& client)
{
    std::string text;
    bool heldElsewhere = false;
    if (auto failed = native::readJournal(journalFile, text, heldElsewhere)) {
        return stuck(place, client.unknownSubject(),
                     "\nIts record of the steps cannot be read: " + reasonOf(*failed) +
                         "\nEvery file has been left where it is.");
    }
    if (heldElsewhere) {
        return {RecoveryOutcome::Result::Running, {}};
    }
    // An empty journal tells nothing of the files beside it. With nothing
    // beside it, it was cut short before its first line, when nothing had
    // changed yet, and goes like any journal without steps.
    if (text.empty() && !filesInKeepingFolder(place.folders.keeping).empty()) {
        return stuck(place, client.unknownSubject(),
                     "\nIts record of the steps is empty. Every file has been left where it is.");
    }
    const RecoveredJournal journal = client.read(text);
    if (journal.record.damaged) {
        return stuck(place, journal.subject,
                     "\nIts record of the steps is damaged. Every file has been left where it is.");
    }
    if (const std::string refused = client.refusal(); !refused.empty()) {
        return stuck(place, journal.subject, refused);
    }
    const bool completed = journal.record.complete || completedName;
    if (const std::string unmatched = mismatches(place, journal.record, completed, completedName);
        !unmatched.empty()) {
        return stuck(place, journal.subject, unmatched);
    }
    if (completed) {
        return finishCompleted(place, journal, client);
    }
    return rollBack(place, journal);
}

} // namespace

RecoveryOutcome recoverTransaction(const fs::path& folder, RecoveryClient& client,
                                   TransactionWords words)
{
    const RecoveryPlace place{TransactionFolders::of(folder), words};
    const TransactionFolders& folders = place.folders;
    if (!native::entryExists(folders.keeping)) {
        return {};
    }
    if (native::isLink(folders.keeping)) {
        // Not ours: what it leads to is never read, changed or removed.
        return {RecoveryOutcome::Result::Stuck,
                "The folder " + native::textFromPath(folders.keeping) + " of an interrupted " +
                    std::string(words.change) +
                    " is a link to another place. Paintloupe "
                    "has left it and everything it leads to as it is."};
    }
    fs::path journal = folders.inKeeping(journalFileName);
    // The ordinary name wins when both are there; then only the record itself can say that the
    // change completed.
    const bool completedName = !native::entryExists(journal) &&
                               native::entryExists(folders.inKeeping(completedJournalName));
    if (completedName) {
        journal = folders.inKeeping(completedJournalName);
    }
    if (!native::entryExists(journal)) {
        return withoutJournal(place, client);
    }
    return recoverFromJournal(place, journal, completedName, client);
}

} // namespace ptl
