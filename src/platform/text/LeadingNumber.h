// SPDX-License-Identifier: GPL-3.0-or-later
// The lenient number that a text begins with, and its rounding to 16 bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ptl {

// Blanks, tabs and line feeds are ignored wherever they stand; then an
// optional sign, digits, an optional decimal point with digits and an
// optional exponent (E or D, sign, digits); "&H" and "&O" introduce a
// hexadecimal and an octal number. 0 when the text begins with no number.
// Never fails: a value too large for a double is +/- infinity.
double leadingNumber(std::string_view text);

// Rounds to the nearest whole number, a half to the even neighbour; empty
// when the result lies outside -32768..32767 (or is not a number).
std::optional<std::int16_t> roundToInt16(double value);

} // namespace ptl
