// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-name patterns with '*', letter case ignored.
#include "platform/names/NamePatterns.h"
#include "platform/names/LetterCase.h"

namespace ptl::platform {

bool matchesPattern(std::string_view name, std::string_view pattern)
{
    // The patterns in use have one star ("*.dat", "37_*.tpc"): prefix and suffix.
    const std::size_t star = pattern.find('*');
    if (star == std::string_view::npos) {
        return equalFolded(name, pattern);
    }
    if (pattern.find('*', star + 1) == std::string_view::npos) {
        const std::string_view prefix = pattern.substr(0, star);
        const std::string_view suffix = pattern.substr(star + 1);
        // The length test keeps prefix and suffix from sharing characters and the subtraction from
        // wrapping: "ab*ba" needs four characters, so "aba" does not match.
        return name.size() >= prefix.size() + suffix.size() &&
               equalFolded(name.substr(0, prefix.size()), prefix) &&
               equalFolded(name.substr(name.size() - suffix.size()), suffix);
    }
    // Greedy match with one backtrack point: the last '*' seen.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starAt = std::string_view::npos;
    std::size_t starName = 0;
    while (n < name.size()) {
        // Tested before the plain comparison, so that a '*' in the name cannot use up the
        // pattern's star as an ordinary character.
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            starName = n;
        } else if (p < pattern.size() && foldChar(pattern[p]) == foldChar(name[n])) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            // The last star takes one more character and the rest of the pattern starts over. With
            // "*ab*" and "aab", 'b' fails at index 1, the star takes the first 'a', and "ab" then
            // matches from there.
            p = starAt + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    // Stars left at the end stand for empty runs.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace ptl::platform
