// SPDX-License-Identifier: GPL-3.0-or-later
// How a kept set that a change staged (KeptSetStaging.h) takes the old
// one's place: swapped in by idempotent renames once the journal says
// "complete", or removed again when the change is undone; the check before
// a change and the tidying of what a change that never began its swap left.
#pragma once

#include "install/KeptSkins.h"
#include "install/transaction/Journal.h"
#include "install/transaction/StagedParts.h"
#include "platform/text/Failure.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ptl {

// A set's name as a journal's header gives it: "original" or "previous".
bool isKeptSetName(std::string_view word);
// The words a journal's "set" and "drop" may name: a set or a step
// ("step-3") of the journal's plane, or "<set>:<plane code>" for one of
// another plane.
bool isKeptPartName(std::string_view word);

// Removes what an earlier change that never started its swap left (staged
// or old parts): only while no journal names this plane's sets.
void tidyKeptPlaneFolder(const std::filesystem::path& planeFolder);
// Both before a change to a plane's sets: a link among them refuses the
// change (the link's path), else what an earlier change left is tidied.
std::optional<std::string> readyForChange(const std::filesystem::path& planeFolder);
// The plane's kept sets in the program folder (keptPlaneFolder), made ready
// for a change: the folder, or the link that refuses the change.
struct KeptPlaneForChange {
    std::optional<std::filesystem::path> folder;
    std::optional<std::string> link;
};
KeptPlaneForChange readyKeptPlane(const std::filesystem::path& programFolder,
                                  std::string_view planeCode);
// The same for every plane in Kept, once no journal is left: then the
// planes' folders that stayed empty go, and Kept itself when it is empty.
void tidyKeptFolder(const std::filesystem::path& keptFolder);

// After "complete": the recorded parts take their new state. Each step looks
// before it acts, so running this again after it was cut short finishes it.
// planeFolder is the journal's plane; other planes' parts are beside it.
MaybeFailure applyKeptChanges(const std::filesystem::path& planeFolder,
                              const std::vector<JournalEntry>& entries);
// After an undo: the staged parts go.
void discardStagedChanges(const std::filesystem::path& planeFolder,
                          const std::vector<JournalEntry>& entries);

// The kept sets of one plane as the parts an installation's or a restore's
// transaction swaps in at its end.
class KeptPlaneParts : public StagedParts {
public:
    explicit KeptPlaneParts(std::filesystem::path planeFolder)
        : planeFolder_(std::move(planeFolder))
    {
    }
    const std::filesystem::path& planeFolder() const { return planeFolder_; }

    MaybeFailure apply(const std::vector<JournalEntry>& entries) const override
    {
        return applyKeptChanges(planeFolder_, entries);
    }
    void discard(const std::vector<JournalEntry>& entries) const override
    {
        discardStagedChanges(planeFolder_, entries);
    }
    // Of any plane, and the folders a change made for them.
    void tidy() const override { tidyKeptFolder(planeFolder_.parent_path()); }

protected:
    std::filesystem::path planeFolder_;
};

} // namespace ptl
