// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/SkinRestore.h"

#include "install/InstallJournal.h"
#include "install/KeptSkinsOfChange.h"
#include "install/Replacement.h"
#include "install/transaction/JournalNames.h"
#include "platform/names/LetterCase.h"
#include "platform/os/FileFacts.h"

#include <algorithm>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

namespace {

std::optional<fs::path> keptPlaneOf(const ChangeFolders& folders, std::string_view planeCode)
{
    return folders.program ? keptPlaneFolder(*folders.program, planeCode) : std::nullopt;
}

// What is put back: the original set, or a step of the history.
struct ChosenSet {
    KeptManifest manifest;
    std::filesystem::path folder;
    // The history's step; none for the original set.
    std::optional<int> step;
    // Which of the two old sets it is, for their notes.
    KeptSet set = KeptSet::Original;
    // Why a damaged step cannot be put back.
    std::string damage = {};
};

std::string notRestored(RestoreChoice choice, const KeptChange& change, std::string_view planeCode)
{
    if (choice == RestoreChoice::Original) {
        return "The plane's original skin was not put back.";
    }
    const std::string done = choice == RestoreChoice::Undo ? "undone." : "redone.";
    if (change.kind == KeptChange::Kind::Installation && change.skin != 0 &&
        platform::fold(change.plane) == platform::fold(planeCode)) {
        return "The installation of skin " + std::to_string(change.skin) + " was not " + done;
    }
    return choice == RestoreChoice::Undo
               ? "The latest change to the plane's skin was not undone."
               : "The latest undone change to the plane's skin was not redone.";
}

bool sameNameAnyCase(std::string_view a, std::string_view b)
{
    return platform::fold(a) == platform::fold(b);
}

unsigned modeOf(const fs::path& file)
{
    unsigned mode = 0;
    return native::permissionBits(file, mode) ? 0u : mode;
}

// The game file is already what the set holds: nothing to replace.
bool alreadyThere(const fs::path& gameFolder, const fs::path& setFolder, const KeptFile& file)
{
    KeptManifest one;
    one.kept.push_back(file);
    const fs::path game = gameFolder / native::pathFromText(file.name);
    return gameFolderHolds(gameFolder, setFolder, one) && modeOf(game) == file.mode;
}

// Told once the restore is done: names in the set that it left alone, and a
// set put back without its manifest.
std::vector<std::string> notesOnTheSet(const KeptManifest& chosen, const fs::path& planeFolder,
                                       KeptSet set, const std::string& manifestPath)
{
    std::vector<std::string> told;
    if (!chosen.ignored.empty()) {
        std::string note = "These names in the kept files of " + native::textFromPath(planeFolder) +
                           " are not skin files of the plane and were left alone:";
        for (const std::string& name : chosen.ignored) {
            note += '\n';
            note += encodedName(name);
        }
        told.push_back(std::move(note));
    }
    // Without the manifest there is no record of the names that were absent when the set was kept,
    // so later files cannot be told apart and the player has to hear that they stay.
    if (chosen.fromFiles) {
        told.push_back(manifestPath +
                       " could not be read: " + reasonOf(manifestProblem(planeFolder, set)) +
                       "\nThe files of the set have been put back" +
                       (set == KeptSet::Original ? " and the list written anew" : "") +
                       "; files made since it was kept are not known and have been left where "
                       "they are.");
    }
    return told;
}

// The set's files back in the game folder as one plan; a failed copy stops
// the restore.
ChangePlan restorePlan(const KeptManifest& chosen, const JournalHeader& header,
                       const fs::path& gameFolder, const fs::path& setFolder)
{
    ChangePlan plan;
    plan.headerTexts = journalHeaderTexts(header);
    // Names that were not there go first, so that a kept file of the same
    // name in another letter case comes back beside nothing.
    plan.deleteExact = chosen.made;
    CopyGroup copies;
    for (std::size_t i = 0; i < chosen.kept.size(); ++i) {
        const KeptFile& file = chosen.kept[i];
        PlannedCopy copy;
        copy.source = setFolder / native::pathFromText(file.name);
        copy.label = file.name;
        copy.target = file.name;
        // True once an earlier kept file has this name in another letter case. With P1.tpc and
        // then p1.tpc in the set, the second copy may replace only an exact p1.tpc; matched in any
        // case it would overwrite the P1.tpc just put back.
        copy.besideTwins = std::any_of(
            chosen.kept.begin(), chosen.kept.begin() + static_cast<std::ptrdiff_t>(i),
            [&](const KeptFile& earlier) { return sameNameAnyCase(earlier.name, file.name); });
        copy.mode = file.mode;
        // The lambda refers to an element of chosen.kept but copies the paths, so chosen must
        // outlive the plan. In restoreKeptSet it lives in sets until the function returns.
        copy.alreadyThere = [&file, gameFolder, setFolder] {
            return alreadyThere(gameFolder, setFolder, file);
        };
        copies.copies.push_back(std::move(copy));
    }
    plan.groups.push_back(std::move(copies));
    return plan;
}

// The notes of the restore, then those of keeping what it replaced.
std::vector<std::string> withNotesOfTheKeeping(std::vector<std::string> told,
                                               const std::vector<std::string>& notes,
                                               const KeptManifest& chosen,
                                               const std::string& manifestPath)
{
    for (const std::string& note : notes) {
        // Putting back an original set without its manifest writes that
        // anew, which its own note says already.
        if (!chosen.fromFiles || !note.starts_with(manifestPath)) {
            told.push_back(note);
        }
    }
    return told;
}

std::optional<ChosenSet> chosenSet(const KeptSetsOfPlane& sets, const fs::path& planeFolder,
                                   RestoreChoice choice)
{
    if (choice == RestoreChoice::Original) {
        if (!sets.original) {
            return std::nullopt;
        }
        return ChosenSet{
            *sets.original, keptSetFolder(planeFolder, KeptSet::Original), {}, KeptSet::Original};
    }
    const auto& step = choice == RestoreChoice::Undo ? sets.undo : sets.redo;
    if (!step) {
        return std::nullopt;
    }
    // A damaged step is still chosen: the restore names what is wrong with it.
    return ChosenSet{step->manifest.value_or(KeptManifest{}), step->folder, step->number,
                     KeptSet::Previous, step->damage};
}

// The step the restore adds: what it replaced, and which step it puts back.
KeptSetsOfChange keepingOf(const ChosenSet& chosen, RestoreChoice choice,
                           const fs::path& planeFolder, std::string_view planeCode)
{
    if (choice == RestoreChoice::Original) {
        return KeptSetsOfChange(planeFolder, planeCode,
                                {KeptChange::Kind::PuttingBackOriginal, 0, std::string(planeCode)});
    }
    KeptChange change = chosen.manifest.change;
    change.undone = false;
    if (change.plane.empty()) {
        change.plane = std::string(planeCode);
    }
    std::optional<int> undoes;
    std::optional<int> redoes;
    (choice == RestoreChoice::Undo ? undoes : redoes) = chosen.step;
    return KeptSetsOfChange(planeFolder, planeCode, change, chosen.manifest.byName, undoes, redoes);
}

std::string_view restoringWord(RestoreChoice choice)
{
    switch (choice) {
    case RestoreChoice::Original:
        return "original";
    case RestoreChoice::Undo:
        return "undo";
    case RestoreChoice::Redo:
        break;
    }
    return "redo";
}

} // namespace

KeptSetsOfPlane keptSetsOf(const Module1& state, std::string_view planeCode)
{
    return keptSetsOf(ChangeFolders::of(state), planeCode);
}

KeptSetsOfPlane keptSetsOf(const ChangeFolders& folders, std::string_view planeCode)
{
    const auto plane = keptPlaneOf(folders, planeCode);
    if (!plane) {
        return {};
    }
    const UndoAndRedo steps = undoAndRedoOf(readHistory(*plane));
    KeptSetsOfPlane sets{readKeptSet(*plane, KeptSet::Original), steps.undo, steps.redo};
    sets.undoBeyondDropped = steps.undoBeyondDropped;
    const auto& game = folders.game;
    sets.originalInPlace =
        sets.original && game && gameFolderHolds(*game, *plane, KeptSet::Original, *sets.original);
    return sets;
}

InstallOutcome restoreKeptSet(const Module1& state, const EditionProfile& profile,
                              std::string_view planeCode, RestoreChoice choice)
{
    return restoreKeptSet(state, profile, ChangeFolders::of(state), planeCode, choice);
}

InstallOutcome restoreKeptSet(const Module1& state, const EditionProfile& profile,
                              const ChangeFolders& folders, std::string_view planeCode,
                              RestoreChoice choice)
{
    (void)profile; // a restore does the same in both editions
    InstallOutcome outcome;
    const auto plane = keptPlaneOf(folders, planeCode);
    const auto offered =
        plane ? chosenSet(keptSetsOf(folders, planeCode), *plane, choice) : std::nullopt;
    if (!offered) {
        return outcome; // the menu offers only what is there
    }
    outcome.attempted = true;
    const std::string notDone = notRestored(choice, offered->manifest.change, planeCode);
    const auto place = prepareReplacement(state, folders, planeCode, notDone, outcome);
    if (!place) {
        return outcome;
    }
    if (!place->keptPlane) {
        outcome.stopMessage = notDone + "\nThe program's folder is not in the game folder.";
        return outcome;
    }
    const fs::path planeFolder = *place->keptPlane;
    // Read again: what an earlier change left has been finished by now.
    const auto chosen = chosenSet(keptSetsOf(folders, planeCode), planeFolder, choice);
    const auto refuse = [&](const std::string& why) {
        outcome.stopMessage = notDone + "\n" + why + "\nNothing has been changed.";
        if (outcome.recoveredFirst) {
            outcome.stopMessage = *outcome.recoveredFirst + "\n" + *outcome.stopMessage;
            outcome.recoveredFirst.reset();
        }
        return outcome;
    };
    if (!chosen) {
        return refuse("There is nothing to put back any more.");
    }
    if (!chosen->damage.empty()) {
        return refuse(chosen->damage);
    }
    if (!chosen->manifest.foreign.empty()) {
        return refuse("The kept set " + native::textFromPath(chosen->folder) + " is damaged: " +
                      foreignNameText(chosen->manifest.foreign.front(), planeCode) + ".");
    }
    if (choice == RestoreChoice::Undo && keptSetsOf(folders, planeCode).undoBeyondDropped) {
        return refuse(std::string(olderStepsGone));
    }
    // Every file checked against its hash before anything is touched.
    if (auto damaged =
            damagedFileOf({chosen->step.value_or(0), chosen->folder, chosen->manifest, {}})) {
        return refuse(*damaged);
    }
    const std::string manifestPath =
        native::textFromPath(chosen->folder / native::pathFromText(manifestFileName));
    std::vector<std::string> told =
        notesOnTheSet(chosen->manifest, planeFolder, chosen->set, manifestPath);

    const JournalHeader header{chosen->manifest.change.skin, std::string(planeCode),
                               place->programName, std::string(restoringWord(choice))};
    KeptSetsOfChange keeping = keepingOf(*chosen, choice, planeFolder, planeCode);
    ChangePlan plan = restorePlan(chosen->manifest, header, place->gameFolder, chosen->folder);
    plan.parts = &keeping;
    FileTransaction restore(place->gameFolder, gameFolderWords);
    const auto stop = [&](const std::string& cause) {
        stopReplacement(restore, *place, notDone, cause, outcome);
        return outcome;
    };
    const ChangeResult steps = restore.run(plan);
    if (steps.stopCause) {
        return stop(*steps.stopCause);
    }
    if (steps.notStaged) {
        return stop("The files it replaces could not be kept in " +
                    native::textFromPath(planeFolder) + ": " + reasonOf(*steps.notStaged));
    }
    if (auto failed = finishReplacement(restore, *place, outcome)) {
        return stop(restore.cannotWrite(*failed));
    }
    outcome.notes =
        withNotesOfTheKeeping(std::move(told), steps.told, chosen->manifest, manifestPath);
    return outcome;
}

} // namespace ptl
