// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/transaction/FileTransaction.h"

#include "platform/files/FolderIndex.h"
#include "platform/files/PathResolution.h"
#include "platform/names/LetterCase.h"
#include "platform/os/EntryTypes.h"
#include "platform/os/FaultInjection.h"
#include "platform/os/FileChanges.h"
#include "platform/os/FileFacts.h"
#include "platform/os/ProtectedFolders.h"

#include <algorithm>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

FileTransaction::FileTransaction(fs::path folder, TransactionWords words)
    : words_(words), folders_(TransactionFolders::of(std::move(folder))),
      journal_(std::in_place, folders_), failedFlushesBefore_(native::failedFlushes())
{
}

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
    const auto source = copy.sourceToFind ? platform::resolveExisting(*copy.sourceToFind)
                                          : std::optional<fs::path>(copy.source);
    return copyFile(source, copy.label, copy.target, copy.besideTwins, copy.mode);
}

FinishResult FileTransaction::finish(const StagedParts* parts)
{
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
            return CopyFault{inTheFolder(name) + " is read-only."};
        }
        keeps.push_back(keepEntry(name));
    }
    return moveIntoKeeping(keeps);
}

MaybeFailure FileTransaction::settleDeletions()
{
    if (auto failed = native::syncFolder(folders_.keeping)) {
        return failed;
    }
    if (auto failed = native::syncFolder(folder())) {
        return failed;
    }
    return diskFailure();
}

MaybeFailure FileTransaction::diskFailure() const
{
    return native::failedFlushes() > failedFlushesBefore_
               ? MaybeFailure(native::latestFailedFlush())
               : std::nullopt;
}

std::optional<CopyFault> FileTransaction::copyFile(const std::optional<fs::path>& source,
                                                   const std::string& label,
                                                   const std::string& target, bool besideTwins,
                                                   std::optional<unsigned> mode)
{
    auto fault = copyTo(source, label, target, besideTwins, mode);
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
        return CopyFault{inTheFolder(name) + " is read-only."};
    }
    return moveIntoKeeping({keepEntry(name)});
}

ChangeDone FileTransaction::done() const
{
    ChangeDone done;
    std::set<std::string> seen;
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
    if (problems.empty()) {
        if (auto failed = clearKeepingFolder(folders_, entries_)) {
            problems.push_back({native::textFromPath(folders_.keeping), reasonOf(*failed)});
        }
    }
    return problems;
}

MaybeFailure FileTransaction::complete()
{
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
    return "The " + std::string(words_.folder) + " " + native::textFromPath(folders_.folder) +
           " cannot be written: " + reasonOf(failed) + whatToDoAbout(failed);
}

std::string FileTransaction::notReplaced(const std::string& name, const Failure& failed) const
{
    if (failed.inUse) {
        return inUseSentence(inTheFolder(name)) + " " + std::string(words_.whenHeld);
    }
    return inTheFolder(name) + " could not be replaced: " + failed.description +
           whatToDoAbout(failed);
}

std::string FileTransaction::notDeleted(const std::string& name, const Failure& failed) const
{
    if (failed.inUse) {
        return inUseSentence(inTheFolder(name)) + " " + std::string(words_.whenHeld);
    }
    return inTheFolder(name) + " could not be deleted: " + failed.description +
           whatToDoAbout(failed);
}

std::string FileTransaction::inTheFolder(const std::string& name) const
{
    return name + " in the " + std::string(words_.folder);
}

std::string FileTransaction::whatToDoAbout(const Failure& failed) const
{
    if (failed.number != failure::permissionDenied || failed.inUse) {
        return {};
    }
    std::string advice(1, '\n');
    advice += platform::writePermissionAdvice(folder(), platform::programFilesFolders());
    return advice;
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
            return CopyFault{notDeleted(keep.name, *failed), false, inTheFolder(keep.name)};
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
        if (failed.inUse) {
            return CopyFault{inUseSentence(label) +
                             " Close the program that uses it and try again."};
        }
        return CopyFault{label + " could not be copied as " + target + ": " + failed.description};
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
    const std::string temporary = ".ptl-" + std::to_string(++serial_) + ".tmp";
    if (auto fault = recordPlan(target, temporary, replaced)) {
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
        if (native::entryType(path) != native::EntryType::File) {
            return CopyFault{inTheFolder(name) + " is not a file."};
        }
        if (native::isReadOnly(path)) {
            return CopyFault{inTheFolder(name) + " is read-only."};
        }
        if (auto failed = native::checkReplaceable(path)) {
            return CopyFault{notReplaced(name, *failed)};
        }
    }
    return std::nullopt;
}

// The plan, recorded before its first step. The temporary file comes last:
// it is the trace of the new file, so a journal cut inside the plan no longer
// names it, and the cut is told by it (Journal.h).
std::optional<CopyFault> FileTransaction::recordPlan(const std::string& target,
                                                     const std::string& temporary,
                                                     Replaced& replaced)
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
        plan.push_back({JournalEntry::Kind::Create, target, {}});
    }
    plan.push_back({JournalEntry::Kind::Temporary, temporary, {}});
    if (auto failed = record(plan)) {
        return CopyFault{cannotWrite(*failed)};
    }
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
        return CopyFault{notReplaced(first, *failed)};
    } else {
        replaced.movedAside = true;
    }
    if (!made_.contains(first)) {
        // The old file's second name must last through a power cut before
        // the rename that takes its first one.
        if (auto failed = native::syncFolder(folders_.keeping)) {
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
        if (auto failed = native::syncFolder(folder())) {
            return CopyFault{cannotWrite(*failed), true};
        }
    } else if (auto failed = native::replaceFile(inKeeping(temporary), inFolder(over))) {
        putBack(temporary, replaced);
        return CopyFault{notReplaced(over, *failed)};
    }
    if (auto failed = diskFailure()) {
        return CopyFault{cannotWrite(*failed), true};
    }
    made_.erase(over);
    made_.insert(over != target ? takeNewCase(over, target) : target);
    return std::nullopt;
}

void FileTransaction::putBack(const std::string& temporary, Replaced& replaced)
{
    (void)native::removeFile(inKeeping(temporary));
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
                return CopyFault{notDeleted(twin, *failed), true};
            }
            made_.erase(twin);
        } else if (auto failed =
                       native::renameNoReplace(inFolder(twin), inKeeping(replaced.keptAs[twin]))) {
            return CopyFault{notDeleted(twin, *failed), true};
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
    return {JournalEntry::Kind::Keep, name, std::to_string(++serial_) + "-" + name};
}

fs::path FileTransaction::inFolder(const std::string& name) const
{
    return folders_.folder / native::pathFromText(name);
}

fs::path FileTransaction::inKeeping(const std::string& name) const
{
    return folders_.inKeeping(name);
}

std::string FileTransaction::takeNewCase(const std::string& name, const std::string& target)
{
    (void)native::renameNoReplace(inFolder(name), inFolder(target));
    if (native::existsWithExactName(inFolder(target))) {
        return target;
    }
    const std::string passing = ".ptl-" + std::to_string(++serial_) + ".tmp";
    if (record({{JournalEntry::Kind::Temporary, passing, {}}}) ||
        native::renameNoReplace(inFolder(name), inKeeping(passing))) {
        return name;
    }
    if (native::renameNoReplace(inKeeping(passing), inFolder(target))) {
        (void)native::renameNoReplace(inKeeping(passing), inFolder(name));
        return name;
    }
    return target;
}

} // namespace ptl
