// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/transaction/FileTransaction.h"

#include "install/transaction/Durability.h"

#include "platform/files/FolderIndex.h"
#include "platform/files/PathResolution.h"
#include "platform/names/LetterCase.h"
#include "platform/os/EntryTypes.h"
#include "platform/os/FaultInjection.h"
#include "platform/os/FileChanges.h"
#include "platform/os/FileFacts.h"

#include <algorithm>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

FileTransaction::FileTransaction(fs::path folder, TransactionWords words)
    : folders_(TransactionFolders::of(std::move(folder))), texts_(words, folders_.folder),
      journal_(std::in_place, folders_)
{
}

// Callers record first and act on the disk afterwards, so a crash in between leaves a line without
// its step rather than a step without its line. entries_ grows only when the journal took the
// lines. Once release() or undo() has closed the journal, recording fails.
MaybeFailure FileTransaction::record(const std::vector<JournalEntry>& entries)
{
    if (!journal_) {
        return makeFailure(failure::pathFileAccess);
    }
    if (auto failed = journal_->record(entries)) {
        return failed;
    }
    entries_.insert(entries_.end(), entries.begin(), entries.end());
    return std::nullopt;
}

ChangeResult FileTransaction::run(const ChangePlan& plan)
{
    if (auto failed =
            native::makePrivateFolder(folders_.keeping, native::FolderVisibility::Hidden)) {
        return {cannotWrite(*failed), {}, {}, {}};
    }
    begun_ = true;
    if (auto failed = journal_->begin(plan.headerTexts)) {
        return {cannotWrite(*failed), {}, {}, {}};
    }
    if (auto fault = deleteAll(plan)) {
        return {fault->text, {}, {}, {}};
    }
    ChangeResult result;
    for (const CopyGroup& group : plan.groups) {
        for (const PlannedCopy& copy : group.copies) {
            if (copy.alreadyThere && copy.alreadyThere()) {
                continue;
            }
            const auto fault = copyPlanned(copy);
            if (!fault) {
                continue;
            }
            if (fault->stops || group.onFailure == CopyGroup::OnFailure::Stop) {
                result.stopCause = fault->text;
                return result;
            }
            result.passedOver.push_back(fault->text);
        }
    }
    if (plan.parts) {
        result.notStaged = stage(*plan.parts, result.told);
    }
    return result;
}

// The parts name their entries from what done() finds, and the journal takes those entries before
// parts.stage() acts, in the same order as for the files themselves.
MaybeFailure FileTransaction::stage(StagedParts& parts, std::vector<std::string>& told)
{
    std::vector<JournalEntry> entries;
    if (auto failed = parts.partsToStage(done(), entries)) {
        return failed;
    }
    if (auto failed = record(entries)) {
        return failed;
    }
    return parts.stage(told);
}

std::optional<CopyFault> FileTransaction::deleteAll(const ChangePlan& plan)
{
    if (plan.deletionsLeaveCopyTargets) {
        for (const CopyGroup& group : plan.groups) {
            for (const PlannedCopy& copy : group.copies) {
                if (!copy.refused) {
                    willCopyTo(copy.target);
                }
            }
        }
    }
    for (const std::string& pattern : plan.deletePatterns) {
        if (auto fault = deleteMatching(pattern)) {
            return fault;
        }
    }
    for (const std::string& name : plan.deleteExact) {
        if (auto fault = deleteExact(name)) {
            return fault;
        }
    }
    // No flush here: a move that a power cut loses leaves the file in the
    // folder, as the undo would put it back; nothing relies on the moves
    // lasting before complete() settles them.
    if (auto failed = plan.deletePatterns.empty() ? std::nullopt : diskFailure()) {
        return CopyFault{cannotWrite(*failed), true};
    }
    return std::nullopt;
}

std::optional<CopyFault> FileTransaction::copyPlanned(const PlannedCopy& copy)
{
    if (copy.refused) {
        return CopyFault{*copy.refused};
    }
    // A sourceToFind that matches nothing gives an empty source, which copyTo reports as a file
    // not found.
    const auto source = copy.sourceToFind ? platform::resolveExisting(*copy.sourceToFind)
                                          : std::optional<fs::path>(copy.source);
    return copyFile(source, copy.label, copy.target, copy.besideTwins, copy.mode);
}

FinishResult FileTransaction::finish(const StagedParts* parts)
{
    // The turning point: if this fails, the change can still be undone. After it the change
    // stands, and later failures are only reported, as partsFailed or notCleared.
    if (auto failed = complete()) {
        return {failed, {}, {}};
    }
    // Still held: another copy that starts now waits for the parts.
    if (parts) {
        MaybeFailure failed = parts->apply(entries_);
        if (!failed) {
            failed = diskFailure();
        }
        if (failed) {
            // clearAway() is left out on this path, so the keeping folder still has its files when
            // the parts did not take their new state.
            release();
            return {{}, failed, {}};
        }
    }
    release();
    MaybeFailure failed = clearAway();
    if (!failed) {
        failed = diskFailure();
    }
    return {{}, {}, failed};
}

void FileTransaction::willCopyTo(const std::string& target)
{
    copyTargets_.insert(platform::fold(target));
}

std::optional<CopyFault> FileTransaction::deleteMatching(const std::string& pattern)
{
    const auto index = platform::FolderIndex::ofFolder(folder());
    std::vector<JournalEntry> keeps;
    for (const std::string& name : index.filesMatching(pattern)) {
        if (copyTargets_.contains(platform::fold(name))) {
            // The copy replaces it, or tells why it could not.
            deferred_[platform::fold(name)].push_back(name);
            continue;
        }
        if (native::isReadOnly(inFolder(name))) {
            // A move would get through where a deletion fails.
            return CopyFault{texts_.readOnly(name)};
        }
        keeps.push_back(keepEntry(name));
    }
    return moveIntoKeeping(keeps);
}

MaybeFailure FileTransaction::settleDeletions()
{
    if (auto failed = durable::changesSettled(folders_)) {
        return failed;
    }
    return diskFailure();
}

MaybeFailure FileTransaction::diskFailure() const
{
    return flushFailures_.since();
}

std::optional<CopyFault> FileTransaction::copyFile(const std::optional<fs::path>& source,
                                                   const std::string& label,
                                                   const std::string& target, bool besideTwins,
                                                   std::optional<unsigned> mode)
{
    copyPlan_.reset();
    auto fault = copyTo(source, label, target, besideTwins, mode);
    if (fault && !fault->stops && copyPlan_) {
        // The change goes on: its journal must say that this copy's plan
        // need not have happened, or the folder would not bear it out.
        JournalEntry failed{JournalEntry::Kind::FailedCopy, copyPlan_->first, {}};
        failed.planLines = copyPlan_->second;
        if (record({failed})) {
            fault->stops = true;
        }
    }
    if (fault && !fault->stops) {
        if (auto notDeleted = deleteDeferred(target)) {
            // The copy's fault names the file already when the file itself
            // refused it.
            notDeleted->text = fault->text.find(notDeleted->name) != std::string::npos
                                   ? fault->text
                                   : fault->text + "\n" + notDeleted->text;
            return notDeleted;
        }
    }
    return fault;
}

std::optional<CopyFault> FileTransaction::deleteExact(const std::string& name)
{
    if (copyTargets_.contains(platform::fold(name)) || made_.contains(name) ||
        !native::existsWithExactName(inFolder(name))) {
        return std::nullopt;
    }
    if (native::isReadOnly(inFolder(name))) {
        return CopyFault{texts_.readOnly(name)};
    }
    return moveIntoKeeping({keepEntry(name)});
}

ChangeDone FileTransaction::done() const
{
    ChangeDone done;
    std::set<std::string> seen;
    // A recorded step need not have happened, so the disk is asked as well. If the move to
    // 1-P51.tpc failed and a later one to 4-P51.tpc succeeded, only the second is reported, and
    // each name at most once.
    for (const JournalEntry& entry : entries_) {
        if (entry.kind == JournalEntry::Kind::Keep && !seen.contains(entry.name) &&
            native::entryExists(inKeeping(entry.kept))) {
            seen.insert(entry.name);
            done.kept.emplace_back(inKeeping(entry.kept), entry.name);
        }
    }
    for (const JournalEntry& entry : entries_) {
        if (entry.kind == JournalEntry::Kind::Create &&
            native::existsWithExactName(inFolder(entry.name))) {
            done.made.push_back(entry.name);
        }
    }
    return done;
}

std::vector<UndoProblem> FileTransaction::undo(const StagedParts* parts)
{
    journal_.reset();
    if (!begun_) {
        return {}; // the keeping folder could not even be made
    }
    if (parts) {
        parts->discard(entries_);
    }
    auto problems = undoSteps(folders_, entries_);
    // The keeping folder is cleared only when every step was undone; otherwise it may hold the one
    // remaining copy of a file that did not come back.
    if (problems.empty()) {
        if (auto failed = clearKeepingFolder(folders_, entries_)) {
            problems.push_back({native::textFromPath(folders_.keeping), reasonOf(*failed)});
        }
    }
    return problems;
}

MaybeFailure FileTransaction::complete()
{
    // The moves are made to last before the closing line is written. In the other order, a power
    // cut could leave a journal that says complete over moves that were lost.
    if (auto failed = settleDeletions()) {
        return failed;
    }
    if (auto failed = record({JournalEntry{}})) {
        return failed;
    }
    platform::pausePoint("complete");
    return std::nullopt;
}

std::string FileTransaction::cannotWrite(const Failure& failed) const
{
    return texts_.cannotWrite(failed);
}

std::string FileTransaction::notReplaced(const std::string& name, const Failure& failed) const
{
    return texts_.notReplaced(name, failed);
}

std::optional<CopyFault> FileTransaction::moveIntoKeeping(const std::vector<JournalEntry>& keeps)
{
    if (keeps.empty()) {
        return std::nullopt;
    }
    if (auto failed = record(keeps)) {
        return CopyFault{cannotWrite(*failed)};
    }
    for (const JournalEntry& keep : keeps) {
        if (auto failed = native::renameNoReplace(inFolder(keep.name), inKeeping(keep.kept))) {
            return CopyFault{texts_.notDeleted(keep.name, *failed), false,
                             texts_.inTheFolder(keep.name)};
        }
    }
    return std::nullopt;
}

std::optional<CopyFault> FileTransaction::deleteDeferred(const std::string& target)
{
    const auto found = deferred_.find(platform::fold(target));
    if (found == deferred_.end()) {
        return std::nullopt;
    }
    std::vector<JournalEntry> keeps;
    for (const std::string& name : found->second) {
        // A read-only one is what failed the copy, whose fault names it.
        if (native::entryExists(inFolder(name)) && !made_.contains(name) &&
            !native::isReadOnly(inFolder(name))) {
            keeps.push_back(keepEntry(name));
        }
    }
    deferred_.erase(found);
    auto fault = moveIntoKeeping(keeps);
    if (fault) {
        // The copy was passed over, but the old file it was to replace
        // stays: the change cannot be whole.
        fault->stops = true;
    }
    return fault;
}

std::optional<CopyFault> FileTransaction::copyTo(const std::optional<fs::path>& source,
                                                 const std::string& label,
                                                 const std::string& target, bool besideTwins,
                                                 std::optional<unsigned> mode)
{
    const std::function<CopyFault(const Failure&)> copyFailed = [&](const Failure& failed) {
        return CopyFault{texts_.notCopied(label, target, failed)};
    };
    Replaced replaced{namesOf(target, besideTwins), {}, {}, false};
    if (auto fault = checkReplaceable(replaced.matches)) {
        return fault;
    }
    // The source file opens before anything changes.
    if (!source || native::entryType(*source) != native::EntryType::File) {
        return copyFailed(makeFailure(source ? failure::pathFileAccess : failure::fileNotFound));
    }
    std::unique_ptr<native::ReadHandle> reader;
    if (auto failed = native::openForRead(*source, reader)) {
        return copyFailed(*failed);
    }
    std::uintmax_t size = 0;
    if (auto failed = native::fileSize(*source, size)) {
        return copyFailed(*failed);
    }
    const std::string temporary = ".ptl-" + std::to_string(++serial_) + ".tmp";
    if (auto fault = recordPlan(target, temporary, size, replaced)) {
        return fault;
    }
    if (auto fault = writeTemporary(reader, temporary, mode, copyFailed)) {
        return fault;
    }
    if (auto fault = keepFirstMatch(temporary, replaced)) {
        return fault;
    }
    if (auto fault = putInPlace(temporary, target, replaced)) {
        return fault;
    }
    return removeTwins(replaced);
}

std::vector<std::string> FileTransaction::namesOf(const std::string& target, bool besideTwins) const
{
    // Every file of that name in any letter case: on a case-sensitive file
    // system there may be several.
    const auto index = platform::FolderIndex::ofFolder(folder());
    std::vector<std::string> matches;
    for (const auto& entry : index.entries()) {
        if (besideTwins ? entry.name == target
                        : platform::fold(entry.name) == platform::fold(target)) {
            matches.push_back(entry.name);
        }
    }
    // The exact spelling goes first, the rest by text order: for target P51.tpc the order is
    // P51.tpc, P51.TPC, p51.tpc. recordPlan and keepFirstMatch rely on the front being the exact
    // match if there is one.
    std::sort(matches.begin(), matches.end(), [&](const std::string& a, const std::string& b) {
        return (a == target) > (b == target) || ((a == target) == (b == target) && a < b);
    });
    return matches;
}

std::optional<CopyFault>
FileTransaction::checkReplaceable(const std::vector<std::string>& matches) const
{
    for (const std::string& name : matches) {
        const fs::path path = inFolder(name);
        // An old file that stays, whatever keeps it (read-only, held, no
        // permission, a folder of its name), would leave a mix of two
        // skins: the change stops, whichever group the copy is of.
        if (native::entryType(path) != native::EntryType::File) {
            return CopyFault{texts_.notAFile(name), true};
        }
        if (native::isReadOnly(path)) {
            return CopyFault{texts_.readOnly(name), true};
        }
        if (auto failed = native::checkReplaceable(path)) {
            return CopyFault{notReplaced(name, *failed), true};
        }
    }
    return std::nullopt;
}

// The plan, recorded before its first step. The temporary file comes last:
// it is the trace of the new file, so a journal cut inside the plan no longer
// names it, and the cut is told by it (Journal.h).
std::optional<CopyFault> FileTransaction::recordPlan(const std::string& target,
                                                     const std::string& temporary,
                                                     std::uint64_t size, Replaced& replaced)
{
    const auto& matches = replaced.matches;
    std::vector<JournalEntry> plan;
    for (const std::string& name : matches) {
        if (!made_.contains(name)) {
            plan.push_back(keepEntry(name));
            replaced.keptAs[name] = plan.back().kept;
        }
    }
    const bool newName = matches.empty() || matches.front() != target;
    if (newName) {
        plan.push_back({JournalEntry::Kind::Create, target, {}, size});
    }
    plan.push_back({JournalEntry::Kind::Temporary, temporary, {}});
    if (auto failed = record(plan)) {
        return CopyFault{cannotWrite(*failed)};
    }
    copyPlan_.emplace(temporary, plan.size() - 1);
    return std::nullopt;
}

// The new content, complete and on the disk.
std::optional<CopyFault>
FileTransaction::writeTemporary(std::unique_ptr<native::ReadHandle>& reader,
                                const std::string& temporary, std::optional<unsigned> mode,
                                const std::function<CopyFault(const Failure&)>& fault)
{
    std::unique_ptr<native::WriteHandle> writer;
    if (auto failed = native::createNew(inKeeping(temporary), writer, folder())) {
        return fault(*failed);
    }
    if (auto failed = platform::copyContent(*reader, *writer)) {
        writer.reset();
        (void)native::removeFile(inKeeping(temporary));
        return fault(*failed);
    }
    writer.reset();
    reader.reset();
    if (mode) {
        (void)native::setPermissionBits(inKeeping(temporary), *mode);
    }
    return std::nullopt;
}

// The first match stays in place, kept by a second name, until the new file
// replaces it in one step; without hard links it is moved aside first.
std::optional<CopyFault> FileTransaction::keepFirstMatch(const std::string& temporary,
                                                         Replaced& replaced)
{
    if (replaced.matches.empty()) {
        return std::nullopt;
    }
    const std::string& first = replaced.matches.front();
    if (made_.contains(first) ||
        !native::linkFile(inFolder(first), inKeeping(replaced.keptAs[first]))) {
        replaced.inPlace = first;
    } else if (auto failed =
                   native::renameNoReplace(inFolder(first), inKeeping(replaced.keptAs[first]))) {
        (void)native::removeFile(inKeeping(temporary));
        return CopyFault{notReplaced(first, *failed), failed->inUse};
    } else {
        replaced.movedAside = true;
    }
    if (!made_.contains(first)) {
        if (auto failed = durable::secondNameKept(folders_)) {
            putBack(temporary, replaced);
            return CopyFault{cannotWrite(*failed), true};
        }
    }
    return std::nullopt;
}

// A new name comes as a second name of the temporary file, which stays in the
// keeping folder until the end: so every step leaves a file there that its
// journal line names, and a journal cut short by anything but the end of the
// program (a disk check, a sync tool) is told by what it no longer names.
// Without hard links the file is renamed in instead.
std::optional<CopyFault> FileTransaction::putInPlace(const std::string& temporary,
                                                     const std::string& target, Replaced& replaced)
{
    const std::string over = replaced.inPlace.value_or(target);
    const bool linked =
        replaced.matches.empty() && !native::linkFile(inKeeping(temporary), inFolder(target));
    if (linked) {
        if (auto failed = durable::newNameLinked(folders_)) {
            return CopyFault{cannotWrite(*failed), true};
        }
    } else if (auto failed = native::replaceFile(inKeeping(temporary), inFolder(over))) {
        putBack(temporary, replaced);
        // An old file that stays would leave a mix of two skins.
        return CopyFault{notReplaced(over, *failed), !replaced.matches.empty()};
    }
    if (auto failed = diskFailure()) {
        return CopyFault{cannotWrite(*failed), true};
    }
    made_.erase(over);
    if (over == target) {
        made_.insert(target);
        return std::nullopt;
    }
    return takeNewCase(over, target);
}

void FileTransaction::putBack(const std::string& temporary, Replaced& replaced)
{
    (void)native::removeFile(inKeeping(temporary));
    // An old file that was linked never left its place, so removing the temporary file is enough;
    // only one moved aside has to return.
    if (replaced.movedAside) {
        const std::string& first = replaced.matches.front();
        (void)native::renameNoReplace(inKeeping(replaced.keptAs[first]), inFolder(first));
    }
}

// Other-case twins go once the new file is in place; one that cannot go (in
// use) stops the change, which would otherwise leave it beside the new file.
std::optional<CopyFault> FileTransaction::removeTwins(Replaced& replaced)
{
    for (std::size_t i = 1; i < replaced.matches.size(); ++i) {
        const std::string& twin = replaced.matches[i];
        if (made_.contains(twin)) {
            if (auto failed = native::removeFile(inFolder(twin))) {
                return CopyFault{texts_.notDeleted(twin, *failed), true};
            }
            made_.erase(twin);
        } else if (auto failed =
                       native::renameNoReplace(inFolder(twin), inKeeping(replaced.keptAs[twin]))) {
            return CopyFault{texts_.notDeleted(twin, *failed), true};
        }
    }
    return std::nullopt;
}

void FileTransaction::release()
{
    journal_.reset();
}

MaybeFailure FileTransaction::clearAway()
{
    return clearCompleted(folders_, entries_);
}

JournalEntry FileTransaction::keepEntry(const std::string& name)
{
    // A file that cannot be measured cannot be moved either: the move that
    // follows fails and says why (its line gives 0 bytes).
    std::uintmax_t size = 0;
    const bool measured = !native::fileSize(inFolder(name), size);
    return {JournalEntry::Kind::Keep, name, std::to_string(++serial_) + "-" + name,
            measured ? size : 0};
}

fs::path FileTransaction::inFolder(const std::string& name) const
{
    return folders_.folder / native::pathFromText(name);
}

fs::path FileTransaction::inKeeping(const std::string& name) const
{
    return folders_.inKeeping(name);
}

std::optional<CopyFault> FileTransaction::takeNewCase(const std::string& name,
                                                      const std::string& target)
{
    made_.insert(name);
    MaybeFailure failed = native::renameNoReplace(inFolder(name), inFolder(target));
    if (native::existsWithExactName(inFolder(target))) {
        made_.erase(name);
        made_.insert(target);
        return std::nullopt;
    }
    const std::string passing = ".ptl-" + std::to_string(++serial_) + ".tmp";
    if (auto unrecorded = record({{JournalEntry::Kind::Temporary, passing, {}}})) {
        return CopyFault{cannotWrite(*unrecorded), true};
    }
    if (!failed || !failed->inUse) {
        failed = native::renameNoReplace(inFolder(name), inKeeping(passing));
    }
    if (!failed) {
        failed = native::renameNoReplace(inKeeping(passing), inFolder(target));
        if (!failed) {
            made_.erase(name);
            made_.insert(target);
            return std::nullopt;
        }
        (void)native::renameNoReplace(inKeeping(passing), inFolder(name));
    }
    // The new file under the old file's letters would be a change of its
    // own: the change stops and is undone.
    return CopyFault{texts_.notRenamed(name, target, *failed), true};
}

} // namespace ptl
