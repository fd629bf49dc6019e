#include "install/InstallSteps.h"

#include "install/InstallRecovery.h"
#include "platform/FaultInjection.h"
#include "platform/FileChanges.h"
#include "platform/FolderIndex.h"
#include "platform/PathResolution.h"

namespace ptl::steps {

void Installation::deleteMatching(const std::string& pattern)
{
    const auto index = platform::FolderIndex::ofFolder(gameFolder_);
    std::vector<JournalEntry> keeps;
    for (const std::string& name : index.filesMatching(pattern)) {
        if (native::isReadOnly(gameFolder_ / native::pathFromText(name))) {
            continue;
        }
        if (copyTargets_.contains(platform::fold(name))) {
            deferred_[platform::fold(name)].push_back(name);
            continue;
        }
        keeps.push_back(keepEntry(name));
    }
    moveIntoKeeping(keeps);
}

MaybeFailure Installation::deletePlaneFiles(std::string_view planeCode)
{
    const std::string code(planeCode);
    deleteMatching("P" + code + "*.tpc");
    deleteMatching("P" + code + "*.3dz");
    deleteMatching("VCG_" + code + "*.dat");
    deleteMatching("Load*.dat");
    // No flush here: a move that a power cut loses leaves the file in the
    // game folder, as the undo would put it back; nothing relies on the
    // moves lasting before complete() settles them.
    return diskFailure();
}

MaybeFailure Installation::settleDeletions()
{
    if (auto failed = native::syncFolder(journal_.keepingFolder())) {
        return failed;
    }
    if (auto failed = native::syncFolder(gameFolder_)) {
        return failed;
    }
    return diskFailure();
}

std::optional<CopyFault> Installation::copy(const std::string& listed)
{
    const auto target = targetNameOf(listed);
    if (!target) {
        return CopyFault{listed + " could not be copied: its name is not a plain file name"};
    }
    return copyFile(platform::resolveExisting(state_.skinDir + listed), listed, *target);
}

std::optional<CopyFault> Installation::copyFile(const std::optional<fs::path>& source,
                                                const std::string& label, const std::string& target,
                                                bool besideTwins, std::optional<unsigned> mode)
{
    auto fault = copyTo(source, label, target, besideTwins, mode);
    if (fault) {
        deleteDeferred(target);
    }
    return fault;
}

void Installation::deleteExact(const std::string& name)
{
    if (copyTargets_.contains(platform::fold(name)) || made_.contains(name) ||
        !native::existsWithExactName(inGame(name)) || native::isReadOnly(inGame(name))) {
        return;
    }
    moveIntoKeeping({keepEntry(name)});
}

std::vector<std::pair<std::string, std::string>> Installation::keptFiles() const
{
    std::vector<std::pair<std::string, std::string>> files;
    std::set<std::string> seen;
    for (const JournalEntry& entry : journal_.entries()) {
        if (entry.kind == JournalEntry::Kind::Keep && !seen.contains(entry.name) &&
            native::entryExists(inKeeping(entry.kept))) {
            seen.insert(entry.name);
            files.emplace_back(entry.kept, entry.name);
        }
    }
    return files;
}

std::vector<std::string> Installation::madeFiles() const
{
    std::vector<std::string> names;
    for (const JournalEntry& entry : journal_.entries()) {
        if (entry.kind == JournalEntry::Kind::Create &&
            native::existsWithExactName(inGame(entry.name))) {
            names.push_back(entry.name);
        }
    }
    return names;
}

std::vector<UndoProblem> Installation::undo(const std::optional<fs::path>& keptSets)
{
    journal_.close();
    if (!journal_.begun()) {
        return {}; // the keeping folder could not even be made
    }
    if (keptSets) {
        discardStagedChanges(*keptSets, journal_.entries());
    }
    auto problems = undoSteps(gameFolder_, journal_.entries());
    if (problems.empty()) {
        if (auto failed = clearKeepingFolder(gameFolder_, journal_.entries())) {
            problems.push_back({native::textFromPath(journal_.keepingFolder()), reasonOf(*failed)});
        }
    }
    return problems;
}

MaybeFailure Installation::complete()
{
    if (auto failed = settleDeletions()) {
        return failed;
    }
    if (auto failed = journal_.record({JournalEntry{}})) {
        return failed;
    }
    platform::pausePoint("complete");
    return std::nullopt;
}

void Installation::moveIntoKeeping(const std::vector<JournalEntry>& keeps)
{
    if (keeps.empty() || journal_.record(keeps)) {
        return;
    }
    for (const JournalEntry& keep : keeps) {
        (void)native::renameNoReplace(inGame(keep.name), inKeeping(keep.kept));
    }
}

void Installation::deleteDeferred(const std::string& target)
{
    const auto found = deferred_.find(platform::fold(target));
    if (found == deferred_.end()) {
        return;
    }
    std::vector<JournalEntry> keeps;
    for (const std::string& name : found->second) {
        if (native::entryExists(inGame(name)) && !made_.contains(name)) {
            keeps.push_back(keepEntry(name));
        }
    }
    deferred_.erase(found);
    moveIntoKeeping(keeps);
}

std::string Installation::notReplaced(const std::string& name, const Failure& failed) const
{
    if (failed.inUse) {
        return inUseSentence(name + " in the game folder") + " Close the game and try again.";
    }
    return name + " in the game folder could not be replaced: " + failed.description +
           whatToDoAbout(failed);
}

std::optional<CopyFault> Installation::copyTo(const std::optional<fs::path>& source,
                                              const std::string& listed, const std::string& target,
                                              bool besideTwins, std::optional<unsigned> mode)
{
    const auto copyFailed = [&](const Failure& failed) {
        if (failed.inUse) {
            return CopyFault{inUseSentence(listed) +
                             " Close the program that uses it and try again."};
        }
        return CopyFault{listed + " could not be copied as " + target + ": " + failed.description};
    };
    // Every game file of that name in any letter case: on a case-
    // sensitive file system there may be several.
    const auto index = platform::FolderIndex::ofFolder(gameFolder_);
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
    for (const std::string& name : matches) {
        const fs::path path = inGame(name);
        std::error_code error;
        if (!fs::is_regular_file(fs::status(path, error))) {
            return CopyFault{name + " in the game folder is not a file."};
        }
        if (native::isReadOnly(path)) {
            return CopyFault{name + " in the game folder is read-only."};
        }
        if (auto failed = native::checkReplaceable(path)) {
            return CopyFault{notReplaced(name, *failed)};
        }
    }

    // The source file opens before anything changes.
    std::error_code error;
    if (!source || !fs::is_regular_file(fs::status(*source, error))) {
        return copyFailed(makeFailure(source ? failure::pathFileAccess : failure::fileNotFound));
    }
    std::unique_ptr<native::ReadHandle> reader;
    if (auto failed = native::openForRead(*source, reader)) {
        return copyFailed(*failed);
    }

    // The plan, recorded before its first step. The temporary file comes
    // last: it is the trace of the new file, so a journal cut inside the
    // plan no longer names it, and the cut is told by it (InstallJournal.h).
    const std::string temporary = ".ptl-" + std::to_string(++serial_) + ".tmp";
    std::vector<JournalEntry> plan;
    std::map<std::string, std::string> keptAs; // game name -> name in the keeping folder
    for (const std::string& name : matches) {
        if (!made_.contains(name)) {
            plan.push_back(keepEntry(name));
            keptAs[name] = plan.back().kept;
        }
    }
    const bool newName = matches.empty() || matches.front() != target;
    if (newName) {
        plan.push_back({JournalEntry::Kind::Create, target, {}});
    }
    plan.push_back({JournalEntry::Kind::Temporary, temporary, {}});
    if (auto failed = journal_.record(plan)) {
        return CopyFault{cannotWrite(*failed)};
    }

    // The new content, complete and on the disk.
    std::unique_ptr<native::WriteHandle> writer;
    if (auto failed = native::createNew(inKeeping(temporary), writer, gameFolder_)) {
        return copyFailed(*failed);
    }
    if (auto failed = platform::copyContent(*reader, *writer)) {
        writer.reset();
        (void)native::removeFile(inKeeping(temporary));
        return copyFailed(*failed);
    }
    writer.reset();
    reader.reset();
    if (mode) {
        std::error_code modeError;
        fs::permissions(inKeeping(temporary), static_cast<fs::perms>(*mode),
                        fs::perm_options::replace, modeError);
    }

    // The first match stays in place, kept by a second name, until the
    // new file replaces it in one step; without hard links it is moved
    // aside first. Other-case twins go once the new file is in place.
    std::optional<std::string> inPlace;
    bool movedAside = false;
    if (!matches.empty()) {
        const std::string& first = matches.front();
        if (made_.contains(first) || !native::linkFile(inGame(first), inKeeping(keptAs[first]))) {
            inPlace = first;
        } else if (auto failed = native::renameNoReplace(inGame(first), inKeeping(keptAs[first]))) {
            (void)native::removeFile(inKeeping(temporary));
            return CopyFault{notReplaced(first, *failed)};
        } else {
            movedAside = true;
        }
    }
    const auto putBack = [&] {
        (void)native::removeFile(inKeeping(temporary));
        if (movedAside) {
            (void)native::renameNoReplace(inKeeping(keptAs[matches.front()]),
                                          inGame(matches.front()));
        }
    };
    if (!matches.empty() && !made_.contains(matches.front())) {
        // The old file's second name must last through a power cut
        // before the rename that takes its first one.
        if (auto failed = native::syncFolder(journal_.keepingFolder())) {
            putBack();
            return CopyFault{cannotWrite(*failed), true};
        }
    }
    const std::string over = inPlace.value_or(target);
    // A new name comes as a second name of the temporary file, which stays
    // in the keeping folder until the end: so every step leaves a file there
    // that its journal line names, and a journal cut short by anything but
    // the end of the program (a disk check, a sync tool) is told by what it
    // no longer names. Without hard links the file is renamed in instead.
    const bool linked = matches.empty() && !native::linkFile(inKeeping(temporary), inGame(target));
    if (linked) {
        if (auto failed = native::syncFolder(gameFolder_)) {
            return CopyFault{cannotWrite(*failed), true};
        }
    } else if (auto failed = native::replaceFile(inKeeping(temporary), inGame(over))) {
        putBack();
        return CopyFault{notReplaced(over, *failed)};
    }
    if (auto failed = diskFailure()) {
        return CopyFault{cannotWrite(*failed), true};
    }
    made_.erase(over);
    made_.insert(over != target ? takeStoreCase(over, target) : target);
    for (std::size_t i = 1; i < matches.size(); ++i) {
        const std::string& twin = matches[i];
        // One that cannot go (in use) stays beside the new file.
        if (made_.contains(twin)) {
            (void)native::removeFile(inGame(twin));
            made_.erase(twin);
        } else {
            (void)native::renameNoReplace(inGame(twin), inKeeping(keptAs[twin]));
        }
    }
    return std::nullopt;
}

std::string Installation::takeStoreCase(const std::string& name, const std::string& target)
{
    (void)native::renameNoReplace(inGame(name), inGame(target));
    if (native::existsWithExactName(inGame(target))) {
        return target;
    }
    const std::string passing = ".ptl-" + std::to_string(++serial_) + ".tmp";
    if (journal_.record({{JournalEntry::Kind::Temporary, passing, {}}}) ||
        native::renameNoReplace(inGame(name), inKeeping(passing))) {
        return name;
    }
    if (native::renameNoReplace(inKeeping(passing), inGame(target))) {
        (void)native::renameNoReplace(inKeeping(passing), inGame(name));
        return name;
    }
    return target;
}

std::optional<ReplacementPlace> prepareReplacement(const Module1& state, std::string_view planeCode,
                                                   const std::string& notDone,
                                                   InstallOutcome& outcome)
{
    const auto gameFolder = platform::resolveExisting(state.gameDir);
    std::error_code error;
    if (!gameFolder || !fs::is_directory(fs::status(*gameFolder, error))) {
        outcome.stopMessage = notDone + "\nThe game folder " + state.gameDir + " cannot be found.";
        return std::nullopt;
    }

    // What an earlier installation left when it was cut short goes first.
    const RecoveryOutcome earlier = recoverInterruptedInstallation(*gameFolder);
    switch (earlier.result) {
    case RecoveryOutcome::Result::Stuck:
        outcome.stopMessage = notDone + "\n" + earlier.message;
        return std::nullopt;
    case RecoveryOutcome::Result::Running:
        outcome.stopMessage =
            notDone + "\nAnother Paintloupe is installing a skin into this game folder.";
        return std::nullopt;
    case RecoveryOutcome::Result::RolledBack:
        outcome.recoveredFirst = earlier.message;
        break;
    case RecoveryOutcome::Result::NothingToDo:
    case RecoveryOutcome::Result::ClearedAway:
        break;
    }
    if (native::entryExists(keepingFolderIn(*gameFolder))) {
        // A completed installation whose files could not all be removed.
        outcome.stopMessage = notDone + "\nThe folder " +
                              native::textFromPath(keepingFolderIn(*gameFolder)) +
                              " of an earlier installation could not be removed.";
        return std::nullopt;
    }

    ReplacementPlace place{*gameFolder, {}, {}};
    // The kept sets live in the program's folder, which the journal names
    // by its one name in the game folder.
    if (!state.programDir.empty()) {
        const auto program = platform::resolveExisting(state.programDir);
        if (program && program->parent_path() == *gameFolder &&
            fs::is_directory(fs::status(*program, error))) {
            place.programName = native::textFromName(program->filename());
            place.keptPlane = keptPlaneFolder(*program, planeCode);
        }
    }
    if (place.keptPlane) {
        if (const auto link = linkAmongKeptFiles(*place.keptPlane)) {
            outcome.stopMessage = notDone + "\n" + *link +
                                  " is a link, which Paintloupe does not follow. Nothing has "
                                  "been changed.";
            return std::nullopt;
        }
        tidyKeptPlaneFolder(*place.keptPlane);
    }
    return place;
}

std::string afterUndo(const fs::path& gameFolder, const std::vector<UndoProblem>& problems)
{
    if (problems.empty()) {
        return "\nThe game folder is as it was before.";
    }
    std::string text = "\nThe game folder could not be restored completely:";
    for (const UndoProblem& problem : problems) {
        text += "\n" + problem.name + ": " + problem.description;
    }
    return text + "\n" + whereTheFilesAre(gameFolder);
}

MaybeFailure finishReplacement(Installation& installation, const ReplacementPlace& place,
                               InstallOutcome& outcome)
{
    if (auto failed = installation.complete()) {
        return failed;
    }
    // Still held: another copy that starts now waits for the kept sets.
    if (place.keptPlane) {
        MaybeFailure failed = applyKeptChanges(*place.keptPlane, installation.entries());
        if (!failed) {
            failed = installation.diskFailure();
        }
        if (failed) {
            installation.release();
            // The journal stays: the next start finishes the kept sets.
            outcome.leftBehind = "The kept files in " + native::textFromPath(*place.keptPlane) +
                                 " could not be updated: " + reasonOf(*failed) +
                                 "\nPaintloupe will finish this at its next start.";
            return std::nullopt;
        }
    }
    installation.release();
    MaybeFailure failed = installation.clearAway();
    if (!failed) {
        failed = installation.diskFailure();
    }
    if (failed) {
        outcome.leftBehind = "The folder " + native::textFromPath(installation.keepingFolder()) +
                             " with the replaced files could not be removed: " + reasonOf(*failed);
    }
    return std::nullopt;
}

} // namespace ptl::steps
