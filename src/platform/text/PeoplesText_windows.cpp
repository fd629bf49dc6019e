/*
 * Gives CR LF, so withPeoplesLineEnds lengthens text by one byte per line.
 */
#include "platform/text/PeoplesText.h"

namespace ptl::platform {

std::string_view peoplesLineEnd()
{
    return "\r\n";
}

} // namespace ptl::platform
