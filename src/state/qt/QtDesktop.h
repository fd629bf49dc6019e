// SPDX-License-Identifier: GPL-3.0-or-later
// The real desktop: modal message boxes with an icon, the program's title and
// an OK button, and the end of the program through the application object.
#pragma once

#include "state/DesktopSeams.h"

namespace ptl {

class QtDesktop final : public DesktopSeams {
public:
    void showMessage(const MessageRequest& request) override;
    bool askYesNo(const MessageRequest& request) override;
    void endProgram() override;

    // True once the program was asked to end, also when that happened
    // before the event loop started (where exit() alone would be lost).
    bool endRequested() const { return endRequested_; }

private:
    bool endRequested_ = false;
};

} // namespace ptl
