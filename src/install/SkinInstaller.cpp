// The installation is one undoable whole. Its journal (InstallJournal.h) is
// written before the first change and names each step before it is taken;
// game files are never destroyed before the end, only moved into the
// keeping folder or given a second name there. So whatever ends it, between
// any two file-system operations, the game folder ends up either exactly as
// it was before (names, letter case, bytes, read-only flags), once the undo
// has run in this process or at the next start, or exactly as a complete
// installation leaves it; after either, nothing of the installation's own
// remains.
//
// Every copy, of every group, writes the new content into a temporary file
// in the keeping folder (on the game folder's volume) and syncs it; only then
// is the old file kept, as a second name where the file system allows it,
// and the temporary file renamed over it: a reader of the game folder sees
// the old file or the new one at every instant. A game file that a later
// copy replaces is therefore not deleted first but replaced by that copy.
#include "install/SkinInstaller.h"

#include "install/InstallSteps.h"
#include "install/KeptSkins.h"
#include "install/KeptSkinsOfChange.h"
#include "platform/FileListing.h"

#include <algorithm>
#include <filesystem>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;
using steps::Installation;

std::string InstallOutcome::reportText() const
{
    std::string text = recoveredFirst.value_or("");
    auto addLine = [&](const std::string& line) {
        if (!text.empty()) {
            text += "\n";
        }
        text += line;
    };
    if (!skippedCopies.empty()) {
        addLine("The skin was installed without these files:");
        for (const std::string& line : skippedCopies) {
            text += "\n" + line;
        }
    }
    if (leftBehind) {
        addLine(*leftBehind);
    }
    for (const std::string& note : notes) {
        addLine(note);
    }
    return text;
}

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

std::string notInstalled(std::int16_t skin)
{
    return "Skin " + std::to_string(skin) + " was not installed.";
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
    std::vector<std::string> tpcNames = listStore(state.skinDir, prefix + "*.tpc");
    if (tpcNames.empty()) {
        outcome.stopMessage = notInstalled(skin) + "\nThe skin store holds no file " + prefix +
                              "*.tpc for it.\nThe game folder is unchanged.";
        return outcome;
    }
    const auto place = steps::prepareReplacement(state, planeCode, notInstalled(skin), outcome);
    if (!place) {
        return outcome;
    }

    std::vector<std::string> laterNames = listStore(state.skinDir, prefix + "*.3dz");
    if (profile.copiesLoadAndVcgGroups) {
        for (const char* pattern : {"Load*.dat", "vcg*.dat"}) {
            const auto names = listStore(state.skinDir, prefix + pattern);
            if (!names.empty()) {
                laterNames.push_back(names.front()); // only the first of each
            }
        }
    }

    Installation installation(state, place->gameFolder);
    const auto stop = [&](const std::string& cause) {
        outcome.skippedCopies.clear();
        outcome.stopMessage =
            notInstalled(skin) + "\n" + cause +
            steps::afterUndo(place->gameFolder, installation.undo(place->keptPlane));
        if (outcome.recoveredFirst) {
            outcome.stopMessage = *outcome.recoveredFirst + "\n" + *outcome.stopMessage;
            outcome.recoveredFirst.reset();
        }
        return outcome;
    };
    if (auto failed = installation.begin({skin, std::string(planeCode), place->programName, {}})) {
        return stop(installation.cannotWrite(*failed));
    }
    for (const std::vector<std::string>* names : {&tpcNames, &laterNames}) {
        for (const std::string& name : *names) {
            if (const auto target = targetNameOf(name)) {
                installation.willCopyTo(*target);
            }
        }
    }
    if (profile.deletesPlaneFilesFirst) {
        if (auto failed = installation.deletePlaneFiles(planeCode)) {
            return stop(installation.cannotWrite(*failed));
        }
    }
    for (const std::string& name : tpcNames) {
        if (const auto fault = installation.copy(name)) {
            return stop(fault->text);
        }
    }
    for (const std::string& name : laterNames) {
        if (const auto fault = installation.copy(name)) {
            if (fault->stops) {
                return stop(fault->text);
            }
            outcome.skippedCopies.push_back(fault->text);
        }
    }
    std::vector<std::string> notes;
    if (place->keptPlane && keep == KeepReplaced::Yes) {
        const KeptChange change{KeptChange::Kind::Installation, skin, std::string(planeCode)};
        if (auto failed = keepWhatTheChangeReplaced(installation, *place->keptPlane, planeCode,
                                                    change, notes)) {
            const std::string cannotKeep = "The files it replaces cannot be kept in " +
                                           native::textFromPath(*place->keptPlane) + ": " +
                                           reasonOf(*failed);
            const auto problems = installation.undo(place->keptPlane);
            if (!problems.empty()) {
                outcome.stopMessage = notInstalled(skin) + "\n" + cannotKeep +
                                      steps::afterUndo(place->gameFolder, problems);
                return outcome;
            }
            // The player may install all the same.
            outcome.skippedCopies.clear();
            outcome.keepingRefused = cannotKeep;
            return outcome;
        }
    }
    if (auto failed = steps::finishReplacement(installation, *place, outcome)) {
        return stop(installation.cannotWrite(*failed));
    }
    outcome.notes.insert(outcome.notes.end(), notes.begin(), notes.end());
    return outcome;
}

} // namespace ptl
