// SPDX-License-Identifier: GPL-3.0-or-later
// A plane's history: every change that touched the plane's files (an
// installation, a put-back, an undo or a redo, another plane's installation
// deleting this plane's Load file) added one step to it, in
// Kept/<plane>/step-<n>/, n counting from 1. A step holds what its change
// deleted or overwrote of the plane's files (names, letter case, bytes,
// modes, each file with its SHA-256) and the names it made; no change ever
// rewrites a step. The set that the release before this one kept as
// "previous" stays where it is and counts as the oldest step (number 0).
//
// Undo puts back the files of the latest step not yet undone and adds a
// step that says so ("undoes <n>"); redo puts back what that undo replaced
// ("redoes <n>"). A new change ends what could be redone, as in any editor.
#pragma once

#include "install/KeptManifest.h"
#include "install/PlaneOwnership.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ptl {

// "step-3" for step 3; nothing back for a name that is no step's.
std::string stepFolderName(int number);
std::optional<int> stepNumberOfName(std::string_view name);

struct HistoryStep {
    int number = 0; // 0: the set kept as "previous" by the release before
    std::filesystem::path folder;
    std::optional<KeptManifest> manifest; // nothing when damaged
    // Why the step cannot be put back, as a sentence naming its folder.
    std::string damage;
};

// The plane's steps in the order they were added, damaged ones with them.
std::vector<HistoryStep> readHistory(const std::filesystem::path& planeFolder);
// The number the plane's next step takes.
int nextStepNumber(const std::filesystem::path& planeFolder);

// What the gallery's menu puts back: the original set, or the step that
// undo or redo puts back.
enum class RestoreChoice { Original, Undo, Redo };

// The steps the menu's undo and redo put back.
struct UndoAndRedo {
    std::optional<HistoryStep> undo;
    std::optional<HistoryStep> redo;
    // The space rule dropped a step later than the undo's: what that step's
    // change did is no longer known, so putting the undo's step back would
    // give a state the plane never had. Undo goes no further.
    bool undoBeyondDropped = false;
};
UndoAndRedo undoAndRedoOf(const std::vector<HistoryStep>& steps);

// Every kept file with a known hash in the Kept folder, every plane's
// history and original set, by its hash.
std::map<std::string, std::filesystem::path>
keptFilesByHash(const std::filesystem::path& keptFolder);

// Every file the step would put back is there with the bytes its hash
// names; else the sentence that names the first one that is not.
std::optional<std::string> damagedFileOf(const HistoryStep& step);

// A name of the plane's kept files that belongs to another plane
// (Load<code>.dat of another code): the sentence that says so.
std::optional<std::string> foreignNameIn(const KeptManifest& manifest, std::string_view planeCode);
// "its list names P190A01.tpc, a file of the plane 190A".
std::string foreignNameText(const std::string& name, std::string_view planeCode);

} // namespace ptl
