// SPDX-License-Identifier: GPL-3.0-or-later
// The leading number of arbitrary text and its rounding to 16 bits.
#include "FuzzCheck.h"

#include "platform/text/LeadingNumber.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

bool isIgnored(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Rounding to the nearest whole number, a half to the even neighbour,
// worked out with floor instead of the rounding mode.
double bankersRound(double value)
{
    const double below = std::floor(value);
    const double rest = value - below;
    if (rest < 0.5) {
        return below;
    }
    if (rest > 0.5) {
        return below + 1;
    }
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

void checkRounding(double value)
{
    const std::optional<std::int16_t> rounded = ptl::roundToInt16(value);
    if (std::isnan(value)) {
        PTL_FUZZ_CHECK(!rounded);
        return;
    }
    const double expected = std::isinf(value) ? value : bankersRound(value);
    if (expected < -32768.0 || expected > 32767.0) {
        PTL_FUZZ_CHECK(!rounded);
        return;
    }
    PTL_FUZZ_CHECK(rounded.has_value());
    PTL_FUZZ_CHECK(static_cast<double>(*rounded) == expected);
}

// A plain decimal number (digits, optionally a point with digits, optionally
// E and a signed exponent) and nothing else: strtod reads it the same way.
bool isPlainDecimal(std::string_view text)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && isDigit(text[i])) {
            ++i;
        }
        return i > from;
    };
    if (!digits()) {
        return false;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!digits()) {
            return false;
        }
    }
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        if (!digits()) {
            return false;
        }
    }
    return i == text.size();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::setlocale(LC_NUMERIC, "C");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double value = ptl::leadingNumber(text);
    PTL_FUZZ_CHECK(!std::isnan(value));
    checkRounding(value);

    // Blanks, tabs and line feeds count nowhere.
    std::string compact;
    for (char c : text) {
        if (!isIgnored(c)) {
            compact.push_back(c);
        }
    }
    PTL_FUZZ_CHECK(ptl::leadingNumber(compact) == value);
    // A leading blank also takes every shortcut for plain digit runs away.
    PTL_FUZZ_CHECK(ptl::leadingNumber(" " + text) == value);

    if (!compact.empty() && (isDigit(compact[0]) || compact[0] == '.')) {
        PTL_FUZZ_CHECK(ptl::leadingNumber("-" + text) == -value);
        PTL_FUZZ_CHECK(ptl::leadingNumber("+" + text) == value);
    }

    if (isPlainDecimal(compact)) {
        const double reference = std::strtod(compact.c_str(), nullptr);
        // Below the normal range the two may part: one keeps a subnormal,
        // the other gives 0.
        if (!(std::fabs(reference) < DBL_MIN)) {
            PTL_FUZZ_CHECK(value == reference);
        }
    }

    // A small whole number in digits is itself, whatever follows the digits.
    std::size_t digits = 0;
    while (digits < compact.size() && isDigit(compact[digits])) {
        ++digits;
    }
    if (digits > 0 && digits <= 15) {
        const std::string_view rest = std::string_view(compact).substr(digits);
        const bool continues =
            !rest.empty() && (rest[0] == '.' || rest[0] == 'E' || rest[0] == 'e' ||
                              rest[0] == 'D' || rest[0] == 'd');
        if (!continues) {
            PTL_FUZZ_CHECK(value == static_cast<double>(std::stoll(compact.substr(0, digits))));
        }
    }
    return 0;
}
