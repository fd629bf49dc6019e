#include "install/InstallSteps.h"

#include "install/InstallRecovery.h"

namespace ptl::steps {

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
    if (place.keptPlane) {
        if (auto failed = applyKeptChanges(*place.keptPlane, installation.entries())) {
            // The journal stays: the next start finishes the kept sets.
            outcome.leftBehind = "The kept files in " + native::textFromPath(*place.keptPlane) +
                                 " could not be updated: " + failed->description +
                                 "\nPaintloupe will finish this at its next start.";
            return std::nullopt;
        }
    }
    if (!installation.clearAway()) {
        outcome.leftBehind = "The folder " + native::textFromPath(installation.keepingFolder()) +
                             " with the replaced files could not be removed.";
    }
    return std::nullopt;
}

} // namespace ptl::steps
