// SPDX-License-Identifier: GPL-3.0-or-later
// What lasts through a power cut, and in which order: the rules that every
// change to the game folder rests on (an installation, a restore, an undo or
// a redo, the steps of a plane's history and the start-up's recovery), and
// the steps below that carry them out. Every flush that a change relies on
// is one of these steps; a change that needs a new order gets a new rule here
// first.
//
// What a power cut may leave of the changes made (the file system's side,
// what the recovery may assume; the power-cut tests build every such state,
// tests/install/PowerCutReplay.h). A cut after the first p changes keeps:
//  (a) Durable: every change that a later flush (before the cut) covers, and
//      everything such a change needs: a file's writes are covered by a flush
//      of that file (fsync, fdatasync); a change of names (a file or folder
//      made, renamed, linked or removed) by a flush of the folder that holds
//      the new name (for a removal: the folder it was removed from). A change
//      that is durable makes durable the changes it builds on: the one that
//      made the name it renames, links or removes, the one that freed the
//      name it takes without replacing, and for a folder's removal
//      everything that emptied it. Not the making of the folder it lies in:
//      that is a change of names in the folder above, and a folder whose
//      making is lost takes everything inside it out of sight.
//  (b) An unflushed write may be kept, lost, kept only in part (its first
//      byte or its first half) or kept as zeros over its whole range.
//  (c) Unflushed changes of names may each be kept or lost, independently of
//      the later ones, unless a folder flush orders them; a change that
//      builds on a lost one is lost with it (the file system stays
//      consistent: no name points nowhere, no removed folder held entries).
//  (d) A rename is one step: over an existing file it leaves the old content
//      or the new one, never neither; a file's data and its names are
//      separate, so a renamed file may arrive without its unflushed content.
// A file's flush says nothing about its name, and a folder's flush nothing
// about the content of its files.
// On Windows (NTFS) the same rules hold with FlushFileBuffers as a file's
// flush and, on a handle to a folder, as the folder's flush, and a MoveFileEx
// with MOVEFILE_WRITE_THROUGH as a rename flushed with its folder when it
// returns; NTFS writes its changes of names to its log in the order they were
// made, so of (c) only the in-order prefixes apply there: a change of names
// that lasts takes every earlier one with it.
//
// The rules (the program's side), each with the step that keeps it:
//  1. The journal is on the disk, under its name in the keeping folder and
//     the keeping folder under its name in the folder, before the first
//     change: its first lines flushed, then the keeping folder, then the
//     folder (journalBegun).
//  2. Every journal line is on the disk before the step it names is taken:
//     each addition is flushed before it returns (JournalHandle::append,
//     JournalWriter::record), and no line is written after one that failed.
//  3. A copy's new content is flushed before any name is given to it in the
//     folder (WriteHandle::finish, before the copy's rename or link).
//  4. An old file's second name in the keeping folder lasts before the
//     rename that takes its first name: the keeping folder is flushed in
//     between (secondNameKept).
//  5. A new file's name, linked into the folder beside its temporary name
//     in the keeping folder, is flushed at once (newNameLinked); the flush
//     before "complete" (6) covers it as well.
//  6. "complete" is recorded only once every move into the keeping folder
//     and every rename of the copies lasts (changesSettled: the keeping
//     folder, then the folder) and no flush has failed since the change
//     began (FlushFailures): a flush that fails stops the change as a failed
//     write does.
//  7. A staged part (the layer above's kept sets) is whole on the disk
//     before its journal line can take effect: its files flushed as they
//     are written, then its folder, then the folder that holds its name
//     (partWritten); a folder made for it lasts in its parent before
//     anything inside it is relied on (folderMadeFor).
//  8. After "complete", the parts' new names last before the journal that
//     names them goes (partsInPlace); after an undo, the staged parts that
//     went are gone for good before it goes (stagedPartsGone).
//  9. An undo's files are back for good before the journal may go
//     (filesBack).
// 10. The keeping folder is emptied for good before the journal goes
//     (emptiedBeforeJournal), so that a folder without a journal is always
//     empty; the journal of a completed change first takes its completed
//     name, which no cut of the file can take back, and that name lasts
//     before any kept file goes, since a journal under its first name says
//     that every kept file is still there (completedNameKept). The keeping
//     folder's own removal needs no flush: a cut that loses it leaves an
//     empty folder, which the next start removes.
//
// What the recovery may therefore assume of a keeping folder it finds:
// every file in it that a change made is named by a journal line on the
// disk (2); a kept file is either still in the folder under its name or kept
// (4), with the size its line records where the journal records sizes
// (JournalCheck.h); a journal that says "complete" had every step settled (6), and its
// parts whole (7); a keeping folder with files in it but no journal holds
// nothing this program put there (1) and is left as it is; a line without
// its line end was cut short and was never acted on.
#pragma once

#include "install/transaction/KeepingFolder.h"
#include "platform/text/Failure.h"

#include <cstddef>
#include <filesystem>
#include <vector>

namespace ptl::durable {

// Rule 1: after the journal's first lines are flushed.
MaybeFailure journalBegun(const TransactionFolders& folders);
// Rule 4: after an old file got its second name in the keeping folder,
// before the rename that takes its first name.
MaybeFailure secondNameKept(const TransactionFolders& folders);
// Rule 5: after a new file's name was linked into the folder.
MaybeFailure newNameLinked(const TransactionFolders& folders);
// Rule 6: before "complete" is recorded.
MaybeFailure changesSettled(const TransactionFolders& folders);

// Rule 6: the flushes that failed since a change began, wherever they were
// (a flush that fails inside a call that went through cannot undo it).
class FlushFailures {
public:
    FlushFailures();
    MaybeFailure since() const;

private:
    std::size_t before_;
};

// Rule 7: a part's files are written and flushed: its folder, then the
// folder that holds its name.
MaybeFailure partWritten(const std::filesystem::path& partFolder,
                         const std::filesystem::path& holder);
// Rule 7: a folder made for the parts lasts in its parent.
MaybeFailure folderMadeFor(const std::filesystem::path& folder);
// Rule 7: the folder for parts, made (private) unless it is there, and
// lasting in its parent.
MaybeFailure partsFolderMade(const std::filesystem::path& folder);
// Rule 8: the folders whose parts were swapped in or dropped (those still there).
MaybeFailure partsInPlace(const std::vector<std::filesystem::path>& folders);
// Rule 8: the folders that held the staged parts an undo removed; a failure
// changes nothing of the undo.
void stagedPartsGone(const std::vector<std::filesystem::path>& holders);
// Rule 9: the folder the undo put files back into.
MaybeFailure filesBack(const std::filesystem::path& folder);
// Rule 10: the keeping folder, emptied but for its journals.
MaybeFailure emptiedBeforeJournal(const TransactionFolders& folders);
// Rule 10: the completed journal renamed, before a kept file goes.
MaybeFailure completedNameKept(const TransactionFolders& folders);

} // namespace ptl::durable
