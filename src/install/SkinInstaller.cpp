// SPDX-License-Identifier: GPL-3.0-or-later
// "Load to EAW" as one transaction on the game folder
// (transaction/FileTransaction.h): the plane's files are deleted and the
// skin's files copied in as its steps, and what they replace is kept for the
// plane as the plan's staged parts (KeptSkinsOfChange.h).
#include "install/SkinInstaller.h"

#include "install/InstallJournal.h"
#include "install/KeptSkinsOfChange.h"
#include "install/Replacement.h"
#include "install/SkinFileNames.h"
#include "platform/files/FolderIndex.h"

#include <filesystem>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

std::string installAnywayQuestion(const InstallOutcome& outcome, std::int16_t skin)
{
    std::string sentence = outcome.keepingRefused.value_or("");
    if (!sentence.ends_with(".")) {
        sentence += ".";
    }
    return sentence + "\nInstall skin " + std::to_string(skin) +
           " anyway? The files it replaces could not be put back afterwards.";
}

namespace {

// The .3dz files, then the first Load and the first vcg file, in the order
// of the store's listing (letter case ignored).
std::vector<std::string> listLaterGroups(const platform::FolderIndex& store,
                                         const EditionProfile& profile, const std::string& prefix)
{
    std::vector<std::string> laterNames = store.filesMatching(prefix + "*.3dz");
    if (profile.copiesLoadAndVcgGroups) {
        for (const char* pattern : {"Load*.dat", "vcg*.dat"}) {
            const auto names = store.filesMatching(prefix + pattern);
            if (!names.empty()) {
                laterNames.push_back(names.front()); // only the first of each
            }
        }
    }
    return laterNames;
}

std::string notInstalled(std::int16_t skin)
{
    return "Skin " + std::to_string(skin) + " was not installed.";
}

// The files the installation copies, listed before anything changes.
struct StoreFiles {
    std::vector<std::string> tpc;
    std::vector<std::string> later; // .3dz, Load, vcg: a failed copy is passed over
};

// The copies of one group of listed store files, each under its target name.
std::vector<PlannedCopy> storeCopies(const Module1& state, const std::vector<std::string>& names)
{
    std::vector<PlannedCopy> copies;
    for (const std::string& listed : names) {
        PlannedCopy copy;
        copy.sourceToFind = state.skinDir + listed;
        copy.label = listed;
        if (const auto target = targetNameOf(listed)) {
            copy.target = *target;
        } else {
            copy.refused = listed + " could not be copied: its name is not a plain file name";
        }
        copies.push_back(std::move(copy));
    }
    return copies;
}

// The installation as one plan: the plane's files deleted first where the
// edition does so, then the .tpc files, one failing stopping it, then the
// later groups, whose failed copies are passed over and told. A copy
// replaces every file of its target's name in any letter case.
ChangePlan installationPlan(const Module1& state, const EditionProfile& profile,
                            const JournalHeader& header, const StoreFiles& files)
{
    ChangePlan plan;
    plan.headerTexts = journalHeaderTexts(header);
    plan.deletionsLeaveCopyTargets = true;
    if (profile.deletesPlaneFilesFirst) {
        const std::string& code = header.plane;
        plan.deletePatterns = {"P" + code + "*.tpc", "P" + code + "*.3dz", "VCG_" + code + "*.dat",
                               "Load*.dat"};
    }
    plan.groups.push_back({CopyGroup::OnFailure::Stop, storeCopies(state, files.tpc)});
    plan.groups.push_back({CopyGroup::OnFailure::PassOver, storeCopies(state, files.later)});
    return plan;
}

// What the installation replaced could not be kept: it is undone, and the
// player is asked whether to install all the same.
void refuseKeeping(FileTransaction& installation, const ReplacementPlace& place, std::int16_t skin,
                   const Failure& failed, InstallOutcome& outcome)
{
    const std::string cannotKeep = "The files it replaces cannot be kept in " +
                                   native::textFromPath(*place.keptPlane) + ": " + reasonOf(failed);
    const auto problems = undoReplacement(installation, place);
    if (!problems.empty()) {
        outcome.stopMessage = notInstalled(skin) + "\n" + cannotKeep +
                              afterUndo(installation.keepingFolder(), problems);
        return;
    }
    // The player may install all the same.
    outcome.skippedCopies.clear();
    outcome.keepingRefused = cannotKeep;
}

// The planned installation carried out, and finished or undone.
InstallOutcome runInstallation(const ChangePlan& plan, const ReplacementPlace& place,
                               std::int16_t skin, InstallOutcome outcome)
{
    FileTransaction installation(place.gameFolder, gameFolderWords);
    const auto stop = [&](const std::string& cause) {
        outcome.skippedCopies.clear();
        stopReplacement(installation, place, notInstalled(skin), cause, outcome);
        return outcome;
    };
    const ChangeResult steps = installation.run(plan);
    if (steps.stopCause) {
        return stop(*steps.stopCause);
    }
    outcome.skippedCopies.insert(outcome.skippedCopies.end(), steps.passedOver.begin(),
                                 steps.passedOver.end());
    if (steps.notStaged) {
        refuseKeeping(installation, place, skin, *steps.notStaged, outcome);
        return outcome;
    }
    if (auto failed = finishReplacement(installation, place, outcome)) {
        return stop(installation.cannotWrite(*failed));
    }
    outcome.notes.insert(outcome.notes.end(), steps.told.begin(), steps.told.end());
    return outcome;
}

// The other planes whose files the installation may delete (every plane's
// Load file) or write (a store file under another plane's name).
std::vector<std::string> otherPlanesTouched(const fs::path& gameFolder,
                                            const EditionProfile& profile,
                                            std::string_view planeCode, const StoreFiles& files)
{
    std::vector<std::string> names;
    if (profile.deletesPlaneFilesFirst) {
        names = platform::FolderIndex::ofFolder(gameFolder).filesMatching("Load*.dat");
    }
    for (const auto* group : {&files.tpc, &files.later}) {
        for (const std::string& listed : *group) {
            if (const auto target = targetNameOf(listed)) {
                names.push_back(*target);
            }
        }
    }
    return otherPlanesOf(names, planeCode);
}

} // namespace

InstallOutcome installSelectedSkin(const Module1& state, const EditionProfile& profile,
                                   std::string_view planeCode, KeepReplaced keep)
{
    return installSelectedSkin(state, profile, ChangeFolders::of(state), planeCode, keep);
}

InstallOutcome installSelectedSkin(const Module1& state, const EditionProfile& profile,
                                   const ChangeFolders& folders, std::string_view planeCode,
                                   KeepReplaced keep)
{
    InstallOutcome outcome;
    if (state.selectedSkin == 0) {
        return outcome; // a cell without a skin of the result selects none
    }
    outcome.attempted = true;
    const std::int16_t skin = state.selectedSkin;
    const std::string prefix = skinFilePrefix(skin);

    // Listed before anything changes: a skin without .tpc files must not
    // cost the plane the files it has.
    const platform::FolderIndex store =
        folders.store ? platform::FolderIndex::ofFolder(*folders.store) : platform::FolderIndex();
    StoreFiles files{store.filesMatching(prefix + "*.tpc"), {}};
    if (files.tpc.empty()) {
        outcome.stopMessage = notInstalled(skin) + "\nThe skin store holds no file " + prefix +
                              "*.tpc for it.\nThe game folder is unchanged.";
        return outcome;
    }
    const auto place = prepareReplacement(state, folders, planeCode, notInstalled(skin), outcome);
    if (!place) {
        return outcome;
    }
    files.later = listLaterGroups(store, profile, prefix);

    std::optional<KeptSetsOfChange> keeping;
    if (place->keptPlane && keep == KeepReplaced::Yes) {
        keeping.emplace(*place->keptPlane, planeCode,
                        KeptChange{KeptChange::Kind::Installation, skin, std::string(planeCode)},
                        state.planeName);
    }
    // The journal names the program's folder only where the change keeps
    // what it replaces there: then its record of a completed change names
    // the step it kept.
    JournalHeader header{
        skin, std::string(planeCode), keeping ? place->programName : std::string(), {}};
    header.otherPlanes = otherPlanesTouched(place->gameFolder, profile, planeCode, files);
    ChangePlan plan = installationPlan(state, profile, header, files);
    plan.parts = keeping ? &*keeping : nullptr;
    return runInstallation(plan, *place, skin, std::move(outcome));
}

} // namespace ptl
