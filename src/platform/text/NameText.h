// SPDX-License-Identifier: GPL-3.0-or-later
// Names read from the skin store are bytes. Descriptors written on Windows
// are in Windows-1252; newer ones may be UTF-8. One rule decides how many
// characters a name has and how it reads: a text that is well-formed UTF-8
// as a whole (shortest forms only, no surrogates, nothing above U+10FFFF) is
// UTF-8; any other text is Windows-1252, one byte one character.
#pragma once

#include <string>
#include <string_view>

namespace ptl {

bool isWellFormedUtf8(std::string_view bytes);

// The characters of a name by the rule above, as code points.
std::u32string nameCharacters(std::string_view bytes);

// The first `limit` characters of a name (all of them for a negative limit),
// as UTF-8 text to put on screen. Control characters, a CR LF inside a
// quoted name among them, are shown as one blank each, so that a caption
// stays on its one line and shows as many characters as it counts.
std::string shownText(std::string_view bytes, int limit = -1);

} // namespace ptl
