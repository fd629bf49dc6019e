// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up's look for a transaction that was cut short (a crash, a kill,
// a power cut): its journal is still in the folder. Such a transaction is
// undone, so that the folder is exactly as it was before it began; one whose
// journal says it had completed is only finished and cleared away. What the
// journal's header means, and the parts it swaps in, are the business of the
// layer that ran it (RecoveryClient).
#pragma once

#include "install/transaction/Journal.h"
#include "install/transaction/StagedParts.h"
#include "install/transaction/TransactionWords.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace ptl {

struct RecoveryOutcome {
    enum class Result {
        NothingToDo, // no transaction was cut short
        ClearedAway, // it had completed, or had changed nothing yet
        RolledBack,  // undone: the folder is as it was before it
        Stuck,       // not everything could be put back; the journal stays
        Running,     // another copy of the program is changing the folder right now
    };
    Result result = Result::NothingToDo;
    // The one information box to show; empty when there is nothing to tell.
    std::string message;
};

// What the layer that ran the transaction reads from its journal.
struct RecoveredJournal {
    JournalRecord record;
    // "<the change>", ahead of " was interrupted, and ... could not be put
    // back" when the recovery cannot finish.
    std::string subject;
    // The box after a rollback; empty: the transaction had changed nothing
    // worth telling, and is cleared away silently.
    std::string rolledBack;
    // Its parts, when it has any.
    const StagedParts* parts = nullptr;
};

class RecoveryClient {
public:
    virtual ~RecoveryClient() = default;
    // The subject of a journal that cannot be read at all.
    virtual std::string unknownSubject() const = 0;
    virtual RecoveredJournal read(std::string_view journalText) = 0;
    // Checked once the journal proves itself: why nothing may be done (the
    // reason, after a line end), or empty.
    virtual std::string refusal() const = 0;
    // The box when the parts of a completed transaction could not take
    // their new state.
    virtual std::string partsNotApplied(const Failure& failed) const = 0;
};

RecoveryOutcome recoverTransaction(const std::filesystem::path& folder, RecoveryClient& client,
                                   TransactionWords words);

} // namespace ptl
