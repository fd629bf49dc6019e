// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 one sequence at a time, shared by the name rules (NameText) and the
// Windows side's path texts, which must agree on what a well-formed
// sequence is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ptl {

// Whether the three-byte forms of U+D800..U+DFFF decode. A text is refused
// them; a Windows name may hold a lone surrogate and carries it that way.
enum class Surrogates { Refused, Decoded };

// Decodes the one well-formed sequence at `position` (shortest form only,
// nothing above U+10FFFF): its length in bytes, or 0 when none starts there.
std::size_t decodeUtf8(std::string_view bytes, std::size_t position, char32_t& codePoint,
                       Surrogates surrogates = Surrogates::Refused);

// Appends c in UTF-8 (a surrogate in its three-byte form).
void appendUtf8(std::string& text, char32_t c);

} // namespace ptl
