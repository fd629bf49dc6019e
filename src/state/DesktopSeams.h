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
    // Ends the program at once; every window closes.
    virtual void endProgram() = 0;
    // Asks a question in a modal box with Yes and No, No the default (a box
    // that is closed answers No too); true for Yes. Seams that do not ask
    // answer No.
    virtual bool askYesNo(const MessageRequest& request)
    {
        (void)request;
        return false;
    }
};

} // namespace ptl
