// SPDX-License-Identifier: GPL-3.0-or-later
// Letter case as Windows file names compare it here: ASCII letters fold to
// upper case; every other byte stays as it is. The one rule for every
// comparison of names and codes that ignores letter case.
#pragma once

#include <string>
#include <string_view>

namespace ptl::platform {

inline char foldChar(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string fold(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded) {
        c = foldChar(c);
    }
    return folded;
}

} // namespace ptl::platform
