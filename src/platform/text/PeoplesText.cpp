// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/PeoplesText.h"

namespace ptl::platform {

// Expects bare LFs: a CR LF already in the text would come out as CR CR LF on Windows.
std::string withPeoplesLineEnds(std::string_view text)
{
    const std::string_view end = peoplesLineEnd();
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') {
            out += end;
        } else {
            out += c;
        }
    }
    return out;
}

std::string withLineFeeds(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A lone CR, or one at the very end, is kept.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue; // the LF that follows ends the line
        }
        out += text[i];
    }
    return out;
}

} // namespace ptl::platform
