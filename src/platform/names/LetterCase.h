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

// Whether the two names are one when letter case is ignored.
inline bool equalFolded(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldChar(a[i]) != foldChar(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace ptl::platform
