// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/Replacement.h"

#include "install/InstallRecovery.h"
#include "install/KeptPlaneParts.h"
#include "install/transaction/KeepingFolder.h"
#include "platform/os/EntryTypes.h"
#include "platform/os/NativeFiles.h"

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

namespace {

// What an earlier installation left when it was cut short goes first: the
// start-up's recovery, where its keeping folder is still there. False when
// the new one may not begin.
bool finishEarlier(const fs::path& gameFolder, const std::string& notDone, InstallOutcome& outcome)
{
    const fs::path keeping = keepingFolderIn(gameFolder);
    if (!native::entryExists(keeping)) {
        return true; // nothing unfinished
    }
    const RecoveryOutcome earlier = recoverInterruptedInstallation(gameFolder);
    switch (earlier.result) {
    case RecoveryOutcome::Result::Stuck:
        outcome.stopMessage = notDone + "\n" + earlier.message;
        return false;
    case RecoveryOutcome::Result::Running:
        outcome.stopMessage =
            notDone + "\nAnother Paintloupe is installing a skin into this game folder.";
        return false;
    case RecoveryOutcome::Result::RolledBack:
        outcome.recoveredFirst = earlier.message;
        break;
    case RecoveryOutcome::Result::NothingToDo:
    case RecoveryOutcome::Result::ClearedAway:
        break;
    }
    if (native::entryExists(keeping)) {
        // A completed installation whose files could not all be removed.
        outcome.stopMessage = notDone + "\nThe folder " + native::textFromPath(keeping) +
                              " of an earlier installation could not be removed.";
        return false;
    }
    return true;
}

// The kept sets live in the program's folder, which the journal names by its
// one name in the game folder; made ready for the change, or the link that
// refuses it.
std::optional<std::string> findKeptPlane(const std::optional<fs::path>& program,
                                         std::string_view planeCode, ReplacementPlace& place)
{
    if (program && program->parent_path() == place.gameFolder &&
        native::entryType(*program) == native::EntryType::Folder) {
        place.programName = native::textFromName(program->filename());
        const KeptPlaneForChange kept = readyKeptPlane(*program, planeCode);
        place.keptPlane = kept.folder;
        return kept.link;
    }
    return std::nullopt;
}

} // namespace

std::optional<ReplacementPlace> prepareReplacement(const Module1& state, std::string_view planeCode,
                                                   const std::string& notDone,
                                                   InstallOutcome& outcome)
{
    return prepareReplacement(state, ChangeFolders::of(state), planeCode, notDone, outcome);
}

std::optional<ReplacementPlace>
prepareReplacement(const Module1& state, const ChangeFolders& folders, std::string_view planeCode,
                   const std::string& notDone, InstallOutcome& outcome)
{
    const auto& gameFolder = folders.game;
    if (!gameFolder || native::entryType(*gameFolder) != native::EntryType::Folder) {
        outcome.stopMessage = notDone + "\nThe game folder " + state.gameDir + " cannot be found.";
        return std::nullopt;
    }
    if (!finishEarlier(*gameFolder, notDone, outcome)) {
        return std::nullopt;
    }
    ReplacementPlace place{*gameFolder, {}, {}};
    if (const auto link = findKeptPlane(folders.program, planeCode, place)) {
        outcome.stopMessage = notDone + "\n" + *link +
                              " is a link, which Paintloupe does not follow. Nothing has "
                              "been changed.";
        return std::nullopt;
    }
    return place;
}

std::string afterUndo(const fs::path& keepingFolder, const std::vector<UndoProblem>& problems)
{
    if (problems.empty()) {
        return "\nThe game folder is as it was before.";
    }
    std::string text = "\nThe game folder could not be restored completely:";
    for (const UndoProblem& problem : problems) {
        text += "\n" + problem.name + ": " + problem.description;
    }
    return text + "\n" + whereTheFilesAre(keepingFolder);
}

std::vector<UndoProblem> undoReplacement(FileTransaction& change, const ReplacementPlace& place)
{
    if (!place.keptPlane) {
        return change.undo();
    }
    // Built again from the folder alone, so the undo does not need the object that staged the
    // sets.
    const KeptPlaneParts parts(*place.keptPlane);
    return change.undo(&parts);
}

void stopReplacement(FileTransaction& change, const ReplacementPlace& place,
                     const std::string& notDone, const std::string& cause, InstallOutcome& outcome)
{
    // The undo itself runs inside this expression, as the argument that gives afterUndo its
    // problems; dropping that text would leave the game folder changed.
    outcome.stopMessage =
        notDone + "\n" + cause + afterUndo(change.keepingFolder(), undoReplacement(change, place));
    // Moved rather than copied, so the recovery is told once, ahead of the new failure.
    if (outcome.recoveredFirst) {
        outcome.stopMessage = *outcome.recoveredFirst + "\n" + *outcome.stopMessage;
        outcome.recoveredFirst.reset();
    }
}

MaybeFailure finishReplacement(FileTransaction& change, const ReplacementPlace& place,
                               InstallOutcome& outcome)
{
    // Declared outside the if because finish takes a pointer to it, which must stay valid through
    // the call.
    std::optional<KeptPlaneParts> parts;
    if (place.keptPlane) {
        parts.emplace(*place.keptPlane);
    }
    const FinishResult finished = change.finish(parts ? &*parts : nullptr);
    if (finished.notCompleted) {
        return finished.notCompleted;
    }
    // From here the replacement stands, and what failed is only told in leftBehind, the kept sets
    // taking precedence over the folder. Reading keptPlane unchecked relies on finish reporting
    // partsFailed only when it was given parts.
    if (finished.partsFailed) {
        // The journal stays: the next start finishes the kept sets.
        outcome.leftBehind = "The kept files in " + native::textFromPath(*place.keptPlane) +
                             " could not be updated: " + reasonOf(*finished.partsFailed) +
                             "\nPaintloupe will finish this at its next start.";
    } else if (finished.notCleared) {
        outcome.leftBehind =
            "The folder " + native::textFromPath(change.keepingFolder()) +
            " with the replaced files could not be removed: " + reasonOf(*finished.notCleared);
    }
    return std::nullopt;
}

} // namespace ptl
