#include "install/SkinRestore.h"

#include "install/InstallSteps.h"
#include "platform/PathResolution.h"

#include <algorithm>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

namespace {

std::optional<fs::path> keptPlaneOf(const Module1& state, std::string_view planeCode)
{
    if (state.programDir.empty()) {
        return std::nullopt;
    }
    const auto program = platform::resolveExisting(state.programDir);
    return program ? keptPlaneFolder(*program, planeCode) : std::nullopt;
}

std::string notRestored(KeptSet set, std::int16_t skin)
{
    return set == KeptSet::Original
               ? std::string("The plane's original skin was not put back.")
               : "The installation of skin " + std::to_string(skin) + " was not undone.";
}

bool sameNameAnyCase(std::string_view a, std::string_view b)
{
    return steps::folded(a) == steps::folded(b);
}

} // namespace

KeptSetsOfPlane keptSetsOf(const Module1& state, std::string_view planeCode)
{
    const auto plane = keptPlaneOf(state, planeCode);
    if (!plane) {
        return {};
    }
    return {readKeptSet(*plane, KeptSet::Original), readKeptSet(*plane, KeptSet::Previous)};
}

InstallOutcome restoreKeptSet(const Module1& state, const EditionProfile& profile,
                              std::string_view planeCode, KeptSet set)
{
    InstallOutcome outcome;
    const auto sets = keptSetsOf(state, planeCode);
    const auto& chosen = set == KeptSet::Original ? sets.original : sets.previous;
    if (!chosen) {
        return outcome; // the menu offers only sets that are there
    }
    outcome.attempted = true;
    const std::string notDone = notRestored(set, chosen->skin);
    const auto place = steps::prepareReplacement(state, planeCode, notDone, outcome);
    if (!place) {
        return outcome;
    }
    if (!place->keptPlane) {
        outcome.stopMessage = notDone + "\nThe program's folder is not in the game folder.";
        return outcome;
    }
    const fs::path planeFolder = *place->keptPlane;
    const fs::path setFolder = keptSetFolder(planeFolder, set);

    // Made since the set was kept: they were not there then.
    std::vector<std::string> made = chosen->made;
    std::vector<std::string> ignored = chosen->ignored;
    if (set == KeptSet::Original) {
        if (auto failed = readMadeList(planeFolder, made, ignored)) {
            outcome.stopMessage =
                notDone + "\n" +
                native::textFromPath(planeFolder / native::pathFromText(madeListFileName)) +
                " cannot be read: " + failed->description + "\nNothing has been changed.";
            return outcome;
        }
        if (sets.previous) {
            made.insert(made.end(), sets.previous->made.begin(), sets.previous->made.end());
            ignored.insert(ignored.end(), sets.previous->ignored.begin(),
                           sets.previous->ignored.end());
        }
    }
    if (!ignored.empty()) {
        std::string note = "These names in the kept files of " + native::textFromPath(planeFolder) +
                           " are not skin files of the plane and were left alone:";
        for (const std::string& name : ignored) {
            note += '\n';
            note += encodedName(name);
        }
        outcome.notes.push_back(std::move(note));
    }

    steps::Installation restore(state, place->gameFolder);
    const auto stop = [&](const std::string& cause) {
        outcome.stopMessage =
            notDone + "\n" + cause + steps::afterUndo(place->gameFolder, restore.undo(planeFolder));
        if (outcome.recoveredFirst) {
            outcome.stopMessage = *outcome.recoveredFirst + "\n" + *outcome.stopMessage;
            outcome.recoveredFirst.reset();
        }
        return outcome;
    };
    if (auto failed = restore.begin({chosen->skin, std::string(planeCode), place->programName,
                                     std::string(keptSetName(set))})) {
        return stop(restore.cannotWrite(*failed));
    }
    for (const std::string& name : chosen->kept) {
        restore.willCopyTo(name);
    }
    if (profile.deletesPlaneFilesFirst) {
        if (auto failed = restore.deletePlaneFiles(planeCode)) {
            return stop(restore.cannotWrite(*failed));
        }
    }
    for (const std::string& name : made) {
        const bool comesBack =
            std::any_of(chosen->kept.begin(), chosen->kept.end(),
                        [&](const std::string& kept) { return sameNameAnyCase(kept, name); });
        if (!comesBack) {
            restore.deleteExact(name);
        }
    }
    for (std::size_t i = 0; i < chosen->kept.size(); ++i) {
        const std::string& name = chosen->kept[i];
        const bool twin =
            std::any_of(chosen->kept.begin(), chosen->kept.begin() + i,
                        [&](const std::string& earlier) { return sameNameAnyCase(earlier, name); });
        if (const auto fault =
                restore.copyFile(setFolder / native::pathFromText(name), name, name, twin)) {
            return stop(fault->text);
        }
    }

    // The installation undone is no longer in place: nothing more to undo.
    std::vector<JournalEntry> changes;
    if (sets.previous) {
        changes.push_back({JournalEntry::Kind::DropKept, "previous", {}});
    }
    if (set == KeptSet::Original) {
        changes.push_back({JournalEntry::Kind::DropKept, "made", {}});
    } else {
        std::vector<std::string> stillMade = readMadeList(planeFolder);
        std::erase_if(stillMade, [&](const std::string& name) {
            return std::find(made.begin(), made.end(), name) != made.end();
        });
        changes.push_back({JournalEntry::Kind::SetKept, "made", {}});
        if (auto failed = restore.record(changes)) {
            return stop(restore.cannotWrite(*failed));
        }
        if (auto failed = stageMadeList(planeFolder, stillMade)) {
            return stop("The kept files in " + native::textFromPath(planeFolder) +
                        " could not be updated: " + failed->description);
        }
        changes.clear();
    }
    if (!changes.empty()) {
        if (auto failed = restore.record(changes)) {
            return stop(restore.cannotWrite(*failed));
        }
    }
    if (auto failed = steps::finishReplacement(restore, *place, outcome)) {
        return stop(restore.cannotWrite(*failed));
    }
    return outcome;
}

} // namespace ptl
