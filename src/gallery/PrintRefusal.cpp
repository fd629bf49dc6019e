// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/PrintRefusal.h"

#include <string>

namespace ptl {

Failure printFailure(PrintRefusal refusal, std::string_view printer, std::string_view detail)
{
    const std::string thePrinter = "The printer " + std::string(printer);
    std::string text;
    // There is no default branch: a kind added to the enum without a case here would be reported
    // with an empty text.
    switch (refusal) {
    case PrintRefusal::NoDefaultPrinter:
        text = "No default printer is set up";
        break;
    case PrintRefusal::NotAcceptingJobs:
        text = thePrinter + " is not accepting jobs.";
        break;
    case PrintRefusal::Stopped:
        text = thePrinter + " is stopped. Nothing was printed.";
        break;
    case PrintRefusal::Gone:
        text = thePrinter + " no longer exists.";
        break;
    case PrintRefusal::NoAnswer:
        text = "The print system does not answer.";
        break;
    case PrintRefusal::NotAllowed:
        text = "You are not allowed to print on the printer " + std::string(printer) + ".";
        break;
    case PrintRefusal::PagePreparation:
        // The detail ends the sentence as it came, with no full stop added.
        text = "The page could not be prepared for printing: " + std::string(detail);
        break;
    case PrintRefusal::Other:
        text = thePrinter + " did not take the job: " + std::string(detail);
        break;
    }
    return Failure{failure::printerError, std::move(text)};
}

} // namespace ptl
