// SPDX-License-Identifier: GPL-3.0-or-later
// Why Print Page printed nothing, in words a player understands. The print
// system's answers are sorted into these kinds by the platform's printer.
#pragma once

#include "platform/text/Failure.h"

#include <string_view>

namespace ptl {

enum class PrintRefusal {
    NoDefaultPrinter, // none set up, or the one that was is gone
    NotAcceptingJobs, // the queue rejects jobs
    Stopped,          // the queue takes jobs but prints none
    Gone,             // the printer vanished while the job was being sent
    NoAnswer,         // the print system cannot be reached
    NotAllowed,       // the print system refuses this user
    PagePreparation,  // the page could not be made ready to send
    Other,            // any other refusal, with the print system's words
};

// The failure reported for a refusal; every one is failure 482. `printer`
// is the printer's name, `detail` the print system's or file's own words.
Failure printFailure(PrintRefusal refusal, std::string_view printer = {},
                     std::string_view detail = {});

} // namespace ptl
