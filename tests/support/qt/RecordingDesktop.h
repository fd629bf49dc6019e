// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop seams for tests: message boxes and the end of the program are
// recorded instead of blocking or quitting.
#pragma once

#include "state/DesktopSeams.h"

#include <functional>
#include <vector>

namespace ptl::test {

class RecordingDesktop final : public DesktopSeams {
public:
    void showMessage(const MessageRequest& request) override;
    bool askYesNo(const MessageRequest& request) override
    {
        questions.push_back(request);
        return answerYes;
    }
    void endProgram() override { ++endRequests; }

    std::vector<MessageRequest> messages;
    std::vector<MessageRequest> questions;
    bool answerYes = false; // the answer to every question
    int endRequests = 0;
    // Runs while a box would be open (for example to look at the window).
    std::function<void(const MessageRequest&)> whileShown;
};

} // namespace ptl::test
