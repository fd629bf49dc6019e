// SPDX-License-Identifier: GPL-3.0-or-later
// Parts of the layer above that a transaction swaps in at its end: its
// journal names each ("set <part>", "drop <part>") before the part is
// staged, and after "complete" the parts take their new state; an undone
// transaction's staged parts go again. The layer above knows what a part is
// and where it lies; the transaction only says when.
#pragma once

#include "install/transaction/Journal.h"
#include "platform/text/Failure.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ptl {

// What the steps of a change did, for the parts to stage their new state from.
struct ChangeDone {
    // The files deleted or replaced, as they are in the keeping folder: (the
    // file there, its name in the folder), in the order kept.
    std::vector<std::pair<std::filesystem::path, std::string>> kept;
    // The files made under names that were not there before.
    std::vector<std::string> made;
};

class StagedParts {
public:
    virtual ~StagedParts() = default;

    // Once every step went through, before "complete": the entries that
    // name each part taking a new state from what the steps did (SetPart,
    // DropPart), all recorded before stage() stages those parts. A failure
    // stops the change. Parts that stage nothing of their own (those a
    // recovery finishes) keep these.
    virtual MaybeFailure partsToStage(const ChangeDone& done, std::vector<JournalEntry>& entries)
    {
        (void)done;
        (void)entries;
        return std::nullopt;
    }
    // told: what the player is to hear of it.
    virtual MaybeFailure stage(std::vector<std::string>& told)
    {
        (void)told;
        return std::nullopt;
    }

    // After "complete": the recorded parts take their new state. Each step
    // looks before it acts, so running this again after it was cut short
    // finishes it.
    virtual MaybeFailure apply(const std::vector<JournalEntry>& entries) const = 0;
    // After an undo: the staged parts go.
    virtual void discard(const std::vector<JournalEntry>& entries) const = 0;
    // After a recovery's undo: what earlier transactions left staged that
    // no journal names any more.
    virtual void tidy() const = 0;
};

} // namespace ptl
