// "Load to EAW" as one transaction on the game folder
// (transaction/FileTransaction.h): the plane's files are deleted and the
// skin's files copied in as its steps, and what they replace is kept for the
// plane before the transaction completes (KeptSkinsOfChange.h).
#include "install/SkinInstaller.h"

#include "install/KeptSkins.h"
#include "install/KeptSkinsOfChange.h"
#include "install/Replacement.h"
#include "install/SkinFileNames.h"
#include "platform/files/FileListing.h"
#include "platform/files/PathResolution.h"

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

// Every name of one store listing, in the order the listing yields them.
std::vector<std::string> listStore(const std::string& skinDir, const std::string& pattern)
{
    std::vector<std::string> names;
    platform::FileListing listing;
    for (std::string name = listing.first(skinDir + pattern); !name.empty();
         name = listing.next()) {
        names.push_back(name);
    }
    return names;
}

// The .3dz files, then the first Load and the first vcg file.
std::vector<std::string> listLaterGroups(const Module1& state, const EditionProfile& profile,
                                         const std::string& prefix)
{
    std::vector<std::string> laterNames = listStore(state.skinDir, prefix + "*.3dz");
    if (profile.copiesLoadAndVcgGroups) {
        for (const char* pattern : {"Load*.dat", "vcg*.dat"}) {
            const auto names = listStore(state.skinDir, prefix + pattern);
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

// The deletions of an installation that deletes the plane's files first.
MaybeFailure deletePlaneFiles(FileTransaction& installation, std::string_view planeCode)
{
    const std::string code(planeCode);
    installation.deleteMatching("P" + code + "*.tpc");
    installation.deleteMatching("P" + code + "*.3dz");
    installation.deleteMatching("VCG_" + code + "*.dat");
    installation.deleteMatching("Load*.dat");
    // No flush here: a move that a power cut loses leaves the file in the
    // game folder, as the undo would put it back; nothing relies on the
    // moves lasting before complete() settles them.
    return installation.diskFailure();
}

// Copies one listed store file into the game folder under its target name,
// replacing every file of that name in any letter case.
std::optional<CopyFault> copyFromStore(FileTransaction& installation, const Module1& state,
                                       const std::string& listed)
{
    const auto target = targetNameOf(listed);
    if (!target) {
        return CopyFault{listed + " could not be copied: its name is not a plain file name"};
    }
    return installation.copyFile(platform::resolveExisting(state.skinDir + listed), listed,
                                 *target);
}

// The deletions and the copies; the cause when the installation stops.
std::optional<std::string> replaceFiles(FileTransaction& installation, const Module1& state,
                                        const EditionProfile& profile, std::string_view planeCode,
                                        const StoreFiles& files, InstallOutcome& outcome)
{
    for (const std::vector<std::string>* names : {&files.tpc, &files.later}) {
        for (const std::string& name : *names) {
            if (const auto target = targetNameOf(name)) {
                installation.willCopyTo(*target);
            }
        }
    }
    if (profile.deletesPlaneFilesFirst) {
        if (auto failed = deletePlaneFiles(installation, planeCode)) {
            return installation.cannotWrite(*failed);
        }
    }
    for (const std::string& name : files.tpc) {
        if (const auto fault = copyFromStore(installation, state, name)) {
            return fault->text;
        }
    }
    for (const std::string& name : files.later) {
        if (const auto fault = copyFromStore(installation, state, name)) {
            if (fault->stops) {
                return fault->text;
            }
            outcome.skippedCopies.push_back(fault->text);
        }
    }
    return std::nullopt;
}

// Keeps what the installation replaced; false when it may not go on, the
// outcome then saying why (or asking to install without keeping).
bool keepReplaced(FileTransaction& installation, const ReplacementPlace& place,
                  std::string_view planeCode, std::int16_t skin, std::vector<std::string>& notes,
                  InstallOutcome& outcome)
{
    const KeptChange change{KeptChange::Kind::Installation, skin, std::string(planeCode)};
    auto failed =
        keepWhatTheChangeReplaced(installation, *place.keptPlane, planeCode, change, notes);
    if (!failed) {
        return true;
    }
    const std::string cannotKeep = "The files it replaces cannot be kept in " +
                                   native::textFromPath(*place.keptPlane) + ": " +
                                   reasonOf(*failed);
    const auto problems = undoReplacement(installation, place);
    if (!problems.empty()) {
        outcome.stopMessage = notInstalled(skin) + "\n" + cannotKeep +
                              afterUndo(installation.keepingFolder(), problems);
        return false;
    }
    // The player may install all the same.
    outcome.skippedCopies.clear();
    outcome.keepingRefused = cannotKeep;
    return false;
}

} // namespace

InstallOutcome installSelectedSkin(const Module1& state, const EditionProfile& profile,
                                   std::string_view planeCode, KeepReplaced keep)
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
    StoreFiles files{listStore(state.skinDir, prefix + "*.tpc"), {}};
    if (files.tpc.empty()) {
        outcome.stopMessage = notInstalled(skin) + "\nThe skin store holds no file " + prefix +
                              "*.tpc for it.\nThe game folder is unchanged.";
        return outcome;
    }
    const auto place = prepareReplacement(state, planeCode, notInstalled(skin), outcome);
    if (!place) {
        return outcome;
    }
    files.later = listLaterGroups(state, profile, prefix);

    FileTransaction installation(place->gameFolder);
    const auto stop = [&](const std::string& cause) {
        outcome.skippedCopies.clear();
        stopReplacement(installation, *place, notInstalled(skin), cause, outcome);
        return outcome;
    };
    if (auto failed = beginReplacement(installation,
                                       {skin, std::string(planeCode), place->programName, {}})) {
        return stop(installation.cannotWrite(*failed));
    }
    if (auto cause = replaceFiles(installation, state, profile, planeCode, files, outcome)) {
        return stop(*cause);
    }
    std::vector<std::string> notes;
    if (place->keptPlane && keep == KeepReplaced::Yes &&
        !keepReplaced(installation, *place, planeCode, skin, notes, outcome)) {
        return outcome;
    }
    if (auto failed = finishReplacement(installation, *place, outcome)) {
        return stop(installation.cannotWrite(*failed));
    }
    outcome.notes.insert(outcome.notes.end(), notes.begin(), notes.end());
    return outcome;
}

} // namespace ptl
