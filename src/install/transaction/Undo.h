// SPDX-License-Identifier: GPL-3.0-or-later
// Undoing a transaction from its journal, and clearing its keeping folder
// away. The same steps serve a transaction that failed in this process and
// the start-up after one that was cut short, so both end alike.
// Every step looks at what is there before it acts, so running the undo again
// after it was itself cut short finishes the work.
#pragma once

#include "install/transaction/Journal.h"
#include "install/transaction/KeepingFolder.h"
#include "platform/text/Failure.h"

#include <filesystem>
#include <string>
#include <vector>

namespace ptl {

struct UndoProblem {
    std::string name;        // the file that is not back
    std::string description; // the platform's reason
};

// Undoes the recorded steps, newest first: removes the files the
// transaction made, puts each kept file back under its own name and letter
// case, removes the temporary files. Empty when everything is back.
std::vector<UndoProblem> undoSteps(const TransactionFolders& folders,
                                   const std::vector<JournalEntry>& entries);

// Removes the keeping folder: the files in it that the journal's entries
// name, then the journal, then the folder, so that a folder without a
// journal is always empty. Only for a folder whose files are all back or no
// longer needed. A file the entries do not name is not the transaction's to
// remove (its journal may have been cut): it stays, and so do the journal and
// the folder, with a failure that says so. A link where the folder should be
// is never followed.
MaybeFailure clearKeepingFolder(const TransactionFolders& folders,
                                const std::vector<JournalEntry>& entries);

// The end of a completed change: the journal takes its completed name, then
// the keeping folder is cleared.
MaybeFailure clearCompleted(const TransactionFolders& folders,
                            const std::vector<JournalEntry>& entries);

// The files in the keeping folder but the journal, by name; none when it
// cannot be listed.
std::vector<std::string> filesInKeepingFolder(const std::filesystem::path& keeping);
MaybeFailure filesInKeepingFolder(const std::filesystem::path& keeping,
                                  std::vector<std::string>& names);

// The lines that tell a player where the files that are not back are:
// "The files that are not back yet are in <folder>:" and one line each;
// the copies' temporary files are no such files.
std::string whereTheFilesAre(const std::filesystem::path& keeping);

} // namespace ptl
