// SPDX-License-Identifier: GPL-3.0-or-later
// Line ends of the text files the program writes for people to open (the
// kept sets' manifest.txt files): CR LF on Windows, where older
// Notepad shows a file of bare LFs as one line; LF elsewhere. Their readers
// take either on every platform, so a folder copied between systems or
// saved again by an editor reads the same.
#pragma once

#include <string>
#include <string_view>

namespace ptl::platform {

// "\r\n" on Windows, "\n" elsewhere.
std::string_view peoplesLineEnd();

// Text written with LF line ends, with the platform's line ends instead.
std::string withPeoplesLineEnds(std::string_view text);

// Text as its readers take it: every CR LF turned into LF.
std::string withLineFeeds(std::string_view text);

} // namespace ptl::platform
