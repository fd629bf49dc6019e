// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/RestoreMenu.h"

#include "platform/names/LetterCase.h"
#include "platform/names/NamePatterns.h"

#include <algorithm>
#include <vector>

namespace ptl {

namespace {

// Another plane's installation that deleted or wrote this plane's Load
// file: "the deletion of Load190A.dat by the Bf 109E-4's skin 1".
std::string otherPlanesChange(const KeptManifest& step, bool undoing)
{
    std::vector<std::string> names;
    for (const KeptFile& file : step.kept) {
        names.push_back(file.name);
    }
    names.insert(names.end(), step.made.begin(), step.made.end());
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::string files;
    for (const std::string& name : names) {
        files += (files.empty() ? "" : ", ") + name;
    }
    // Undone, a deletion made the file again; redone, it keeps it again.
    // Another plane's installation deletes only Load files; any other file
    // of this plane that it changed, a stray file of its skin replaced.
    const bool deletion = undoing ? step.made.empty() : step.kept.empty();
    const bool loadFiles = std::all_of(names.begin(), names.end(), [](const std::string& name) {
        return platform::matchesPattern(name, "Load*.dat");
    });
    const char* what = !deletion               ? "the change of "
                       : loadFiles || !undoing ? "the deletion of "
                                               : "the replacement of ";
    const std::string skin = std::to_string(step.change.skin);
    const std::string by = step.byName.empty() ? "skin " + skin + " for plane " + step.change.plane
                                               : "the " + step.byName + "'s skin " + skin;
    return what + (files.empty() ? std::string("its files") : files) + " by " + by;
}

std::string stepText(const HistoryStep& step, bool undoing, std::string_view planeName,
                     std::string_view planeCode)
{
    if (!step.manifest) {
        return "the latest change"; // damaged: choosing it says how
    }
    const KeptChange& change = step.manifest->change;
    if (change.kind == KeptChange::Kind::PuttingBackOriginal) {
        return "putting back the original " + std::string(planeName) + " skin";
    }
    if (!planeCode.empty() && !change.plane.empty() &&
        platform::fold(change.plane) != platform::fold(planeCode)) {
        return otherPlanesChange(*step.manifest, undoing);
    }
    if (change.skin == 0) {
        return "the latest change"; // a set whose manifest could not be read
    }
    return "the installation of skin " + std::to_string(change.skin);
}

} // namespace

RestoreMenuModel restoreMenuFor(const KeptSetsOfPlane& sets, std::string_view planeName,
                                std::string_view planeCode)
{
    RestoreMenuModel menu;
    menu[0] = {"Put back the original " + std::string(planeName) + " skin",
               sets.original.has_value() && !sets.originalInPlace, RestoreChoice::Original};
    menu[1] = {sets.undo ? "Undo " + stepText(*sets.undo, true, planeName, planeCode)
                         : std::string("Undo the latest change"),
               sets.undo.has_value(), RestoreChoice::Undo};
    if (sets.undo && sets.undoBeyondDropped) {
        menu[1] = {std::string(undoGoneText), false, RestoreChoice::Undo};
    }
    menu[2] = {sets.redo ? "Redo " + stepText(*sets.redo, false, planeName, planeCode)
                         : std::string("Redo the latest undone change"),
               sets.redo.has_value(), RestoreChoice::Redo};
    return menu;
}

} // namespace ptl
