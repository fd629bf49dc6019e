// SPDX-License-Identifier: GPL-3.0-or-later
// 8.3 short names BASE~N[.EXT] and the long names they stand for; the order
// they count in is described with the resolution in PathResolution.cpp.
#include "platform/names/ShortNames.h"
#include "platform/names/LetterCase.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace ptl::platform::detail {

std::optional<ShortName> parseShortName(std::string_view name)
{
    ShortName parsed;
    std::string_view stem = name;
    if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos) {
        stem = name.substr(0, dot);
        parsed.extension = fold(name.substr(dot + 1));
        parsed.hasExtension = true;
    }
    const std::size_t tilde = stem.rfind('~');
    // Both a base before the tilde and digits after it are required.
    if (tilde == std::string_view::npos || tilde == 0 || tilde + 1 == stem.size()) {
        return std::nullopt;
    }
    const std::string_view digits = stem.substr(tilde + 1);
    // from_chars stops quietly at the first character that is not a digit, so without this test
    // "1A" would count as 1.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), parsed.ordinal);
    // A number too large for the ordinal ends here as an error. Accepted ordinals start at 1:
    // "progra~12.txt" gives base PROGRA, ordinal 12 and extension TXT.
    if (error != std::errc() || parsed.ordinal == 0) {
        return std::nullopt;
    }
    parsed.base = fold(stem.substr(0, tilde));
    return parsed;
}

// Does a long name (already folded) have this short name's base and extension?
bool fitsShortName(std::string_view folded, const ShortName& shortName)
{
    std::string compact;
    for (char c : folded) {
        if (c != ' ') {
            compact.push_back(c);
        }
    }
    // Leading dots go before the extension is split off, so ".PROFILE" has the base PROFILE and no
    // extension. A name of dots alone becomes empty.
    const std::size_t firstKept = compact.find_first_not_of('.');
    compact.erase(0, firstKept == std::string::npos ? compact.size() : firstKept);
    std::string base = compact;
    std::string extension;
    if (const std::size_t dot = compact.rfind('.'); dot != std::string::npos) {
        base = compact.substr(0, dot);
        extension = compact.substr(dot + 1);
    }
    base.erase(std::remove(base.begin(), base.end(), '.'), base.end());
    // Only a prefix is compared, so several long names can fit; the ordinal plays no part here.
    // "MY FILE.V2.TEXT" becomes base MYFILEV2 and extension TEXT, which fits MYFILE~1.TEX.
    if (!base.starts_with(shortName.base)) {
        return false;
    }
    return shortName.hasExtension ? extension.starts_with(shortName.extension) : extension.empty();
}

} // namespace ptl::platform::detail
