// SPDX-License-Identifier: GPL-3.0-or-later
// The few desktop services that would block a test or end it: modal message
// boxes and ending the program. The real program shows real boxes and quits;
// tests record what was asked.
#pragma once

#include <string>

namespace ptl {

enum class MessageIcon { Warning, Stop, Information };

struct MessageRequest {
    std::string text;
    MessageIcon icon = MessageIcon::Information;
    std::string title;

    friend bool operator==(const MessageRequest&, const MessageRequest&) = default;
};

class DesktopSeams {
public:
    virtual ~DesktopSeams() = default;
    // Shows a modal box with an OK button and returns when it is closed.
    virtual void showMessage(const MessageRequest& request) = 0;
    // Shows a modal question with Yes and No, No the default and the answer
    // to Escape; true for Yes. A desktop that cannot ask answers No.
    virtual bool askYesNo(const MessageRequest& request)
    {
        (void)request;
        return false;
    }
    // Ends the program at once; every window closes.
    virtual void endProgram() = 0;
};

} // namespace ptl
