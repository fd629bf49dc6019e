// SPDX-License-Identifier: GPL-3.0-or-later
// One undoable whole of changes to the files of one folder. Its journal
// (Journal.h) is written before the first change and names each step before
// it is taken; files are never destroyed before the end, only moved into the
// keeping folder or given a second name there. So whatever ends it, between
// any two file-system operations, the folder ends up either exactly as it was
// before (names, letter case, bytes, read-only flags), once the undo has run
// in this process or at the next start (Recovery.h), or exactly as the
// complete transaction leaves it; after either, nothing of the transaction's
// own remains.
//
// Every copy writes the new content into a temporary file in the keeping
// folder (on the folder's volume) and syncs it; only then is the old file
// kept, as a second name where the file system allows it, and the temporary
// file renamed over it: a reader of the folder sees the old file or the new
// one at every instant. A file that a later copy replaces is therefore not
// deleted first but replaced by that copy.
// What must be on the disk before which of these steps is stated in
// Durability.h, whose steps the transaction takes.
#pragma once

#include "install/transaction/ChangePlan.h"
#include "install/transaction/Durability.h"
#include "install/transaction/Journal.h"
#include "install/transaction/JournalWriter.h"
#include "install/transaction/KeepingFolder.h"
#include "install/transaction/StagedParts.h"
#include "install/transaction/TransactionTexts.h"
#include "install/transaction/TransactionWords.h"
#include "install/transaction/Undo.h"
#include "platform/os/NativeFiles.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ptl {

// Why one file did not arrive in the folder, in words a player understands:
// the file and the platform's reason.
struct CopyFault {
    std::string text;
    // The disk failed under it (a flush): the whole change stops, whichever
    // file the copy was of.
    bool stops = false;
    // A deletion's fault: "<name> in the <folder>" of the file that stayed.
    std::string name = {};
};

class FileTransaction {
public:
    FileTransaction(std::filesystem::path folder, TransactionWords words);

    // Carries out the plan: the journal begun with its header, the
    // deletions, then the copies, each group as its policy says, then the
    // plan's parts staged. Stopped or not staged, the transaction is for
    // undo() to take back.
    ChangeResult run(const ChangePlan& plan);

    // parts: the layer above's parts, whose staged changes go too.
    std::vector<UndoProblem> undo(const StagedParts* parts = nullptr);

    // The end of a transaction that went through: "complete" recorded once
    // all its renames are on the disk, then parts (the layer above's, may
    // be none) take their new state, then the kept files, no longer needed,
    // are cleared away. The journal stays held until the parts are done, so
    // that no other copy of the program takes the completed journal for one
    // that was cut short.
    FinishResult finish(const StagedParts* parts);

    const std::filesystem::path& folder() const { return folders_.folder; }
    const std::vector<JournalEntry>& entries() const { return entries_; }
    const std::filesystem::path& keepingFolder() const { return folders_.keeping; }
    // The sentences of TransactionTexts.h, for the layer above.
    std::string cannotWrite(const Failure& failed) const;
    std::string notReplaced(const std::string& name, const Failure& failed) const;

private:
    // What the steps did: the files they kept, as they are in the keeping
    // folder, and the names they made that were not there before.
    ChangeDone done() const;
    // The parts recorded, then staged.
    MaybeFailure stage(StagedParts& parts, std::vector<std::string>& told);

    // Adds entries to the journal; each one written is an entry of this
    // transaction.
    MaybeFailure record(const std::vector<JournalEntry>& entries);

    // The deletions of the plan; the first that failed, or a flush that
    // failed under them, stops the change.
    std::optional<CopyFault> deleteAll(const ChangePlan& plan);
    std::optional<CopyFault> copyPlanned(const PlannedCopy& copy);

    // Names that the copies will write: a deletion leaves a file of such a
    // name (any letter case) to the copy, which replaces it in one step (or,
    // should the copy fail, deletes it then).
    void willCopyTo(const std::string& target);

    // Deletion by pattern: a deleted file is moved into the keeping folder.
    // A file that cannot go (read-only, in use, refused) is a fault that
    // stops the change; a read-only one is not even moved, since a move
    // would get through where a deletion fails.
    std::optional<CopyFault> deleteMatching(const std::string& pattern);

    // The moves so far last through a power cut: complete() settles them
    // before the journal's end.
    MaybeFailure settleDeletions();

    // A flush that failed since this change began, wherever it was.
    MaybeFailure diskFailure() const;

    // Copies source into the folder as target, shown as label, replacing
    // every file of that name in any letter case. besideTwins: only a file of
    // exactly the target's name is replaced, so that letter-case twins (kept
    // where the file system holds them apart) come back side by side. mode:
    // the permission bits the file gets.
    std::optional<CopyFault> copyFile(const std::optional<std::filesystem::path>& source,
                                      const std::string& label, const std::string& target,
                                      bool besideTwins = false,
                                      std::optional<unsigned> mode = std::nullopt);

    // Deletes one file under exactly its name, as a deletion by pattern
    // would: kept, and one that cannot go is a fault.
    std::optional<CopyFault> deleteExact(const std::string& name);

    // "complete" recorded once all its renames are on the disk.
    MaybeFailure complete();
    void release();
    MaybeFailure clearAway();

    // The files of the target's name that a copy replaces, the target's own
    // name first.
    struct Replaced {
        std::vector<std::string> matches;
        std::map<std::string, std::string> keptAs; // name -> name in the keeping folder
        std::optional<std::string> inPlace;        // the first match, replaced in place
        bool movedAside = false;                   // the first match, moved aside first
    };

    JournalEntry keepEntry(const std::string& name);
    std::filesystem::path inFolder(const std::string& name) const;
    std::filesystem::path inKeeping(const std::string& name) const;

    // Records the keeps, then moves each file; the first that cannot move
    // (in use) is the fault.
    std::optional<CopyFault> moveIntoKeeping(const std::vector<JournalEntry>& keeps);

    // A copy whose target stayed where it was: the deletions left that file
    // to it, so it goes now, as it would have gone before the copy. One that
    // cannot go stops the change.
    std::optional<CopyFault> deleteDeferred(const std::string& target);

    // The steps of one copy, in their order.
    std::optional<CopyFault> copyTo(const std::optional<std::filesystem::path>& source,
                                    const std::string& label, const std::string& target,
                                    bool besideTwins, std::optional<unsigned> mode);
    std::vector<std::string> namesOf(const std::string& target, bool besideTwins) const;
    std::optional<CopyFault> checkReplaceable(const std::vector<std::string>& matches) const;
    // size: the bytes the copy writes.
    std::optional<CopyFault> recordPlan(const std::string& target, const std::string& temporary,
                                        std::uint64_t size, Replaced& replaced);
    std::optional<CopyFault> writeTemporary(std::unique_ptr<platform::native::ReadHandle>& reader,
                                            const std::string& temporary,
                                            std::optional<unsigned> mode,
                                            const std::function<CopyFault(const Failure&)>& fault);
    std::optional<CopyFault> keepFirstMatch(const std::string& temporary, Replaced& replaced);
    std::optional<CopyFault> putInPlace(const std::string& temporary, const std::string& target,
                                        Replaced& replaced);
    // A copy that stopped after the first match was moved aside: it comes
    // back, and the temporary file goes.
    void putBack(const std::string& temporary, Replaced& replaced);
    std::optional<CopyFault> removeTwins(Replaced& replaced);

    // Gives a file replaced in place the new letter case, as made_ then
    // says; one that keeps its old letters is a fault that stops the change.
    // Where a rename that changes only the case is a no-op (wine on a
    // case-sensitive disk), the file goes through the keeping folder,
    // recorded as a temporary file on the way.
    std::optional<CopyFault> takeNewCase(const std::string& name, const std::string& target);

    TransactionFolders folders_;
    TransactionTexts texts_;
    // Held from the start until the end or the undo lets the journal go.
    std::optional<JournalWriter> journal_;
    std::vector<JournalEntry> entries_; // as recorded
    bool begun_ = false;                // the keeping folder was made: there is something to undo
    std::set<std::string> copyTargets_; // folded names
    std::map<std::string, std::vector<std::string>> deferred_; // folded -> names there
    std::set<std::string> made_;                               // files this transaction wrote
    // The copy under way once its plan is recorded: its temporary file and
    // the lines of its plan before that file's.
    std::optional<std::pair<std::string, std::size_t>> copyPlan_;
    int serial_ = 0;
    durable::FlushFailures flushFailures_;
};

} // namespace ptl
