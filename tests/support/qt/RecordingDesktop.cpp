// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/qt/RecordingDesktop.h"

namespace ptl::test {

void RecordingDesktop::showMessage(const MessageRequest& request)
{
    messages.push_back(request);
    if (whileShown) {
        whileShown(request);
    }
}

} // namespace ptl::test
