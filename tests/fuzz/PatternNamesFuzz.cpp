// SPDX-License-Identifier: GPL-3.0-or-later
// Pattern matching and the target-name rule over arbitrary names.
//
// Input: lines. The first is a file name, the second a pattern, the third a
// skin number (decimal, 37 when it is missing or not a number).
#include "FuzzCheck.h"

#include "install/SkinFileNames.h"
#include "platform/names/NamePatterns.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ptl::platform::matchesPattern;

char upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
char lower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
template <typename Change> std::string changed(std::string_view text, Change change)
{
    std::string result(text);
    for (char& c : result) {
        c = change(c);
    }
    return result;
}

// The textbook table: matches[i][j] tells whether the first i characters
// of the name match the first j of the pattern.
bool referenceMatch(std::string_view name, std::string_view pattern)
{
    std::vector<std::vector<bool>> matches(name.size() + 1,
                                           std::vector<bool>(pattern.size() + 1, false));
    matches[0][0] = true;
    for (std::size_t j = 1; j <= pattern.size(); ++j) {
        matches[0][j] = matches[0][j - 1] && pattern[j - 1] == '*';
    }
    for (std::size_t i = 1; i <= name.size(); ++i) {
        for (std::size_t j = 1; j <= pattern.size(); ++j) {
            if (pattern[j - 1] == '*') {
                matches[i][j] = matches[i - 1][j] || matches[i][j - 1];
            } else {
                matches[i][j] =
                    matches[i - 1][j - 1] && upper(pattern[j - 1]) == upper(name[i - 1]);
            }
        }
    }
    return matches[name.size()][pattern.size()];
}

bool isPlainName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

void checkTargetName(std::string_view name, std::int16_t skinNumber)
{
    const std::string prefix = ptl::skinFilePrefix(skinNumber);
    PTL_FUZZ_CHECK(prefix == std::to_string(skinNumber) + "_");
    if (!matchesPattern(name, prefix + "*.tpc")) {
        return;
    }
    // Digits, '-' and '_' have no letter case: the name begins with the prefix.
    PTL_FUZZ_CHECK(name.starts_with(prefix));
    const std::string_view rest = name.substr(prefix.size());
    const std::optional<std::string> target = ptl::targetNameOf(name);
    PTL_FUZZ_CHECK(target.has_value() == isPlainName(rest));
    if (target) {
        PTL_FUZZ_CHECK(*target == rest);
        PTL_FUZZ_CHECK(target->find_first_of("/\\") == std::string::npos);
        PTL_FUZZ_CHECK(*target != "." && *target != "..");
    }
}

std::vector<std::string_view> lines(std::string_view text, std::size_t count)
{
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            break;
        }
        parts.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    parts.push_back(text);
    parts.resize(count);
    return parts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The table of the reference costs name × pattern; real names are short.
    if (size > 4096) {
        return 0;
    }
    const std::vector<std::string_view> parts =
        lines(std::string_view(reinterpret_cast<const char*>(data), size), 3);
    const std::string_view name = parts[0];
    const std::string_view pattern = parts[1];
    std::int16_t skinNumber = 37;
    std::from_chars(parts[2].data(), parts[2].data() + parts[2].size(), skinNumber);

    const bool matches = matchesPattern(name, pattern);
    PTL_FUZZ_CHECK(matches == referenceMatch(name, pattern));
    PTL_FUZZ_CHECK(matchesPattern(changed(name, upper), changed(pattern, upper)) == matches);
    PTL_FUZZ_CHECK(matchesPattern(changed(name, lower), pattern) == matches);
    PTL_FUZZ_CHECK(matchesPattern(name, "*"));
    PTL_FUZZ_CHECK(matchesPattern(name, std::string(name) + "*"));
    if (name.find('*') == std::string_view::npos) {
        PTL_FUZZ_CHECK(matchesPattern(name, name));
        PTL_FUZZ_CHECK(matchesPattern(name, changed(name, lower)));
    }

    checkTargetName(name, skinNumber);
    // The same rest of a name behind the prefix, so that the rule is reached
    // by most inputs and not only by those that begin with a prefix.
    checkTargetName(ptl::skinFilePrefix(skinNumber) + std::string(pattern) + ".tpc", skinNumber);
    return 0;
}
