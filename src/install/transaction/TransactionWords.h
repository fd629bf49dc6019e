// SPDX-License-Identifier: GPL-3.0-or-later
// The words a transaction's texts use for the folder it changes and for the
// change itself, given by the layer that runs it: the transaction knows a
// folder and its files, not what they are to the player.
#pragma once

#include <string_view>

namespace ptl {

// Views of texts that outlive the transaction (literals, as the layer
// above gives them).
struct TransactionWords {
    std::string_view folder; // "game folder"
    std::string_view change; // "installation"
    // After a file that another program holds: what to do about it.
    std::string_view whenHeld;
};

} // namespace ptl
