// SPDX-License-Identifier: GPL-3.0-or-later
// What an installation and a restore share around their one transaction on
// the game folder (transaction/FileTransaction.h): finding the game folder
// and the plane's kept sets, finishing what an earlier one left, and the
// recorded end or the undo with its words.
#pragma once

#include "install/ChangeFolders.h"
#include "install/InstallJournal.h"
#include "install/InstallOutcome.h"
#include "install/transaction/FileTransaction.h"
#include "state/Module1.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ptl {

// Where a replacement works: the game folder, and the plane's kept sets in
// the program's folder when it lies in the game folder.
struct ReplacementPlace {
    std::filesystem::path gameFolder;
    std::string programName; // the program folder's name in the game folder
    std::optional<std::filesystem::path> keptPlane;
};

// Takes the game folder and the program's folder as the click resolved
// them, finishes what an earlier replacement left unfinished (its journal
// still in the game folder) and checks that a new one may begin. Nothing
// when it may not: the outcome's stopMessage, starting with notDone, says
// why.
std::optional<ReplacementPlace>
prepareReplacement(const Module1& state, const ChangeFolders& folders, std::string_view planeCode,
                   const std::string& notDone, InstallOutcome& outcome);
// The same with the folders resolved from the state here.
std::optional<ReplacementPlace> prepareReplacement(const Module1& state, std::string_view planeCode,
                                                   const std::string& notDone,
                                                   InstallOutcome& outcome);

// The end of a stop message after the undo: the folder is as before, or
// what is not back and where it is.
std::string afterUndo(const std::filesystem::path& keepingFolder,
                      const std::vector<UndoProblem>& problems);

// Undoes the replacement, the staged kept sets with it.
std::vector<UndoProblem> undoReplacement(FileTransaction& change, const ReplacementPlace& place);

// The stop message after the undo: notDone, the cause and afterUndo, after
// what the recovery of an earlier change had to tell.
void stopReplacement(FileTransaction& change, const ReplacementPlace& place,
                     const std::string& notDone, const std::string& cause, InstallOutcome& outcome);

// The recorded end of a replacement that went through: "complete", the kept
// sets' new state, the keeping folder cleared. A failure when "complete"
// could not be recorded: nothing is finished then, and the caller undoes.
MaybeFailure finishReplacement(FileTransaction& change, const ReplacementPlace& place,
                               InstallOutcome& outcome);

} // namespace ptl
