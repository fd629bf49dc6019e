// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/InstallOutcome.h"

namespace ptl {

std::string InstallOutcome::reportText() const
{
    std::string text = recoveredFirst.value_or("");
    // The break goes before a line and only after earlier text, so an empty outcome stays an empty
    // string.
    auto addLine = [&](const std::string& line) {
        if (!text.empty()) {
            text += "\n";
        }
        text += line;
    };
    if (!skippedCopies.empty()) {
        addLine("The skin was installed without these files:");
        for (const std::string& line : skippedCopies) {
            text += "\n" + line;
        }
    }
    if (leftBehind) {
        addLine(*leftBehind);
    }
    for (const std::string& note : notes) {
        addLine(note);
    }
    return text;
}

} // namespace ptl
