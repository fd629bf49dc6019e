// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/LeadingNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ptl {
namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

struct NumberCase {
    std::string text;
    double expected;
};

TEST(LeadingNumber, ReadsTheNumberATextBeginsWith)
{
    // In "12.d5" the point has no digits after it and d5 is an exponent, so the value is 12 * 10^5
    // = 1.2e6; in "12.dat" no digit follows the d, so the number stays 12. The row with 400 zeros
    // and e-390 is 10^(400 - 390) = 1e10, although its digits alone would overflow a double.
    const std::vector<NumberCase> cases = {
        {"12.dat", 12},
        {"12_LoadBf109.dat", 12},
        {"12_vcgBf109.dat", 12},
        {"007.dat", 7},
        {"40000.dat", 40000},
        {"NoPic.jpg", 0},
        {"", 0},
        {" 1 2\t3\n4x", 1234}, // blanks, tabs and line feeds count nowhere
        {"12\r3", 12},         // a carriage return is not ignored
        {"-3.dat", -3},
        {"+4", 4},
        {"- 5", -5},
        {"1.5", 1.5},
        {".5x", 0.5},
        {"1.2.3", 1.2},
        {"-", 0},
        {".", 0},
        {"1e3", 1000},
        {"1D2", 100},
        {"2.5E-1", 0.25},
        {"2.5d+1", 25},
        {"1E 2", 100},
        {"1E", 1}, // an exponent letter without digits ends the number
        {"1E+x", 1},
        {"1Ex2", 1},
        {"&H1F", 31},
        {"&hff.dat", 255},
        {"&O17", 15},
        {"&o78", 7},
        {"& H 10", 16},
        {"&H", 0},
        {"&X1", 0},
        {std::string(5000, '0') + "12", 12},
        {"1" + std::string(400, '0') + "e-390", 1e10},
        // Short digit runs are read directly; what could continue them is not.
        {"12.DAT", 12},
        {"12.d5", 1.2e6},
        {"12.D 5", 1.2e6},
        {"12.e-1x", 1.2},
        {"12.5.dat", 12.5},
        {"12 3.dat", 123},
        {"12E1.dat", 120},
        {"12.", 12},
        {"123456789.dat", 123456789},
    };
    for (const NumberCase& c : cases) {
        EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(LeadingNumber, OutOfRangeValuesSaturateInsteadOfMisbehaving)
{
    // The longest exponents do not fit a 64-bit integer either. 300 hex digits F and 400 octal
    // digits 7 both come to about 2^1200, beyond the 2^1024 where a double ends.
    const std::vector<NumberCase> cases = {
        {"1E999999999999999999999999", infinity},
        {"-1e400", -infinity},
        {"1e-400", 0},
        {"1e-99999999999999999999999", 0},
        {"0." + std::string(1000, '0') + "1", 0},
        {std::string(100000, '9'), infinity},
        {"&H" + std::string(300, 'F'), infinity},
        {"&O" + std::string(400, '7'), infinity},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(leadingNumber(c.text), c.expected) << c.text.substr(0, 40);
    }
    // The largest unsigned 64-bit value is about 1.8e19, so a sum kept in such an integer could
    // not pass this bound.
    EXPECT_GT(leadingNumber("&HFFFFFFFFFFFFFFFFFFFF"), 1e24); // no wrap-around
}

TEST(RoundToInt16, RoundsHalfToEvenAndRejectsWhatDoesNotFit)
{
    // The range applies to the rounded value: -32768.5 goes to the even -32768 and fits, while
    // 32767.5 goes to 32768 and does not.
    const std::vector<std::pair<double, std::optional<std::int16_t>>> cases = {
        {7.0, 7},
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {2.5000001, 3},
        {-0.5, 0},
        {-1.5, -2},
        {32767.4, 32767},
        {32767.5, std::nullopt}, // to even is 32768
        {32766.5, 32766},
        {-32768.5, -32768},
        {-32768.6, std::nullopt},
        {40000, std::nullopt},
        {infinity, std::nullopt},
        {-infinity, std::nullopt},
        {std::nan(""), std::nullopt},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(roundToInt16(value), expected) << value;
    }
}

} // namespace
} // namespace ptl
