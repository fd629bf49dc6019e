// SPDX-License-Identifier: GPL-3.0-or-later
// One change to a folder as a value: planned whole by the layer above before
// anything changes, then carried out step by step by FileTransaction::run.
// The deletions come first, then the copies group by group, each group
// saying what a failed copy does to the change.
#pragma once

#include "install/transaction/Journal.h"
#include "install/transaction/StagedParts.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ptl {

struct PlannedCopy {
    std::filesystem::path source;
    // Instead of source: a path whose names are matched as Windows does
    // (exact, else any letter case, else short name) just before the copy.
    std::optional<std::string> sourceToFind;
    std::string label; // the source as the player knows it
    std::string target;
    // Only a file of exactly the target's name is replaced (FileTransaction::copyFile).
    bool besideTwins = false;
    std::optional<unsigned> mode;
    // The copy cannot even be tried: the fault's text.
    std::optional<std::string> refused;
    // Asked just before the copy, of the folder as the earlier steps left
    // it: true passes the copy over without a word.
    std::function<bool()> alreadyThere;
};

struct CopyGroup {
    enum class OnFailure {
        Stop,     // the change stops and is undone
        PassOver, // the copy is passed over and told; a failed disk still stops
    };
    OnFailure onFailure = OnFailure::Stop;
    std::vector<PlannedCopy> copies;
};

struct ChangePlan {
    std::vector<std::string> headerTexts; // the journal's first lines
    // A deletion leaves a file of a copy's target name (any letter case) to
    // that copy, which replaces it in one step.
    bool deletionsLeaveCopyTargets = false;
    // Deleted by pattern, passing over what cannot go; a disk that failed
    // under them stops the change.
    std::vector<std::string> deletePatterns;
    // Deleted under exactly these names.
    std::vector<std::string> deleteExact;
    std::vector<CopyGroup> groups;
    // The layer above's parts, staged from what the steps did once every
    // copy went through (StagedParts::partsToStage, then stage); none when
    // the change keeps nothing of its own.
    StagedParts* parts = nullptr;
};

// What carrying out a plan came to.
struct ChangeResult {
    std::optional<std::string> stopCause; // the change stopped: undo it
    std::vector<std::string> passedOver;  // copies of PassOver groups that failed
    MaybeFailure notStaged;               // the parts could not be staged: undo it
    std::vector<std::string> told;        // what the parts had the player hear
};

// What finishing a change came to (FileTransaction::finish).
struct FinishResult {
    MaybeFailure notCompleted; // "complete" could not be recorded: undo it
    MaybeFailure partsFailed;  // the staged parts did not take their new state
    MaybeFailure notCleared;   // the keeping folder could not be cleared
};

} // namespace ptl
