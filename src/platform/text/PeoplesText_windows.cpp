// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/PeoplesText.h"

namespace ptl::platform {

std::string_view peoplesLineEnd()
{
    return "\r\n";
}

} // namespace ptl::platform
