// Parts of the layer above that a transaction swaps in at its end: its
// journal names each ("set <part>", "drop <part>") before the part is
// staged, and after "complete" the parts take their new state; an undone
// transaction's staged parts go again. The layer above knows what a part is
// and where it lies; the transaction only says when.
#pragma once

#include "install/transaction/Journal.h"
#include "platform/text/Failure.h"

#include <vector>

namespace ptl {

class StagedParts {
public:
    virtual ~StagedParts() = default;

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
