// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/LeadingNumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace ptl {

namespace {

// Walks a text while passing over the characters that do not count.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) { skipIgnored(); }

    bool atEnd() const { return position_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[position_]; }
    void advance()
    {
        ++position_;
        skipIgnored();
    }

private:
    void skipIgnored()
    {
        while (!atEnd() &&
               (text_[position_] == ' ' || text_[position_] == '\t' || text_[position_] == '\n')) {
            ++position_;
        }
    }
    std::string_view text_;
    std::size_t position_ = 0;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexDigitValue(char c)
{
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Digits of base 16 or 8 as far as they go. Accumulated in a double, so a
// long run grows to a large value or infinity instead of wrapping.
double radixNumber(Cursor& cursor, int radix)
{
    double value = 0;
    for (;;) {
        const int digit = hexDigitValue(cursor.peek());
        if (digit < 0 || digit >= radix) {
            return value;
        }
        value = value * radix + digit;
        cursor.advance();
    }
}

void appendDigits(Cursor& cursor, std::string& out, std::size_t& count)
{
    while (isDigit(cursor.peek())) {
        out.push_back(cursor.peek());
        ++count;
        cursor.advance();
    }
}

// from_chars leaves the value alone when it is out of range; tell an
// overflow from an underflow by the decimal magnitude of the number.
double outOfRangeValue(std::string_view mantissaDigits, std::size_t integerDigits,
                       std::string_view exponentText)
{
    // Position of the first significant digit relative to the decimal point.
    long long magnitude = static_cast<long long>(integerDigits);
    for (char c : mantissaDigits) {
        if (c != '0') {
            break;
        }
        --magnitude;
    }
    long long exponent = 0;
    bool negative = false;
    for (char c : exponentText) {
        if (c == '-') {
            negative = true;
        } else if (isDigit(c) && exponent < 1'000'000'000) {
            exponent = exponent * 10 + (c - '0');
        }
    }
    magnitude += negative ? -exponent : exponent;
    return magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

double decimalNumber(Cursor& cursor)
{
    // The number is gathered without the ignored characters, in the form
    // that from_chars reads, and converted in one step (correctly rounded,
    // independent of the locale).
    std::string mantissa;
    std::size_t integerDigits = 0;
    std::size_t fractionDigits = 0;
    appendDigits(cursor, mantissa, integerDigits);
    if (cursor.peek() == '.') {
        cursor.advance();
        std::string fraction;
        appendDigits(cursor, fraction, fractionDigits);
        mantissa += fraction;
    }
    if (integerDigits + fractionDigits == 0) {
        return 0;
    }
    std::string exponent;
    const char letter = cursor.peek();
    if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
        // The letter belongs to the number only when digits follow it.
        Cursor look = cursor;
        look.advance();
        std::string sign;
        if (look.peek() == '+' || look.peek() == '-') {
            sign = look.peek();
            look.advance();
        }
        if (isDigit(look.peek())) {
            std::size_t unused = 0;
            exponent = sign;
            appendDigits(look, exponent, unused);
            cursor = look;
        }
    }
    std::string text = mantissa.substr(0, integerDigits) + "." + mantissa.substr(integerDigits);
    if (!exponent.empty()) {
        text += "e" + exponent;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
        return outOfRangeValue(mantissa, integerDigits, exponent);
    }
    return error == std::errc{} ? value : 0.0;
}

bool isIgnored(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool isExponentLetter(char c)
{
    return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// Store names are nearly all "<digits>.dat" or "<digits>_...", and the scan
// reads tens of thousands of them: a short digit run that nothing can
// continue is read directly. Anything that might continue the number (a
// fraction digit, an exponent with digits, an ignored blank) takes the full
// reading below.
std::optional<double> plainDigitRun(std::string_view text)
{
    constexpr std::size_t maxDigits = 9; // fits an int without overflow
    std::size_t i = 0;
    int value = 0;
    while (i < text.size() && i < maxDigits && isDigit(text[i])) {
        value = value * 10 + (text[i] - '0');
        ++i;
    }
    if (i == 0 || i == maxDigits) {
        return std::nullopt;
    }
    const auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
    const auto mayContinue = [](char c) {
        return isDigit(c) || isIgnored(c) || c == '.' || isExponentLetter(c);
    };
    const char next = at(i);
    if (next == '\0' || !mayContinue(next)) {
        return value;
    }
    if (next != '.') {
        return std::nullopt;
    }
    const char afterPoint = at(i + 1);
    if (afterPoint == '\0' || !mayContinue(afterPoint)) {
        return value;
    }
    if (isExponentLetter(afterPoint)) {
        // "12.dat": the letter starts an exponent only when a sign or a
        // digit follows it.
        const char afterLetter = at(i + 2);
        if (afterLetter != '\0' && !isDigit(afterLetter) && !isIgnored(afterLetter) &&
            afterLetter != '+' && afterLetter != '-') {
            return value;
        }
    }
    return std::nullopt;
}

} // namespace

double leadingNumber(std::string_view text)
{
    if (const std::optional<double> plain = plainDigitRun(text)) {
        return *plain;
    }
    Cursor cursor(text);
    if (cursor.peek() == '&') {
        Cursor after = cursor;
        after.advance();
        const char kind = after.peek();
        if (kind == 'H' || kind == 'h' || kind == 'O' || kind == 'o') {
            after.advance();
            return radixNumber(after, kind == 'H' || kind == 'h' ? 16 : 8);
        }
        return 0;
    }
    bool negative = false;
    if (cursor.peek() == '+' || cursor.peek() == '-') {
        negative = cursor.peek() == '-';
        cursor.advance();
    }
    const double value = decimalNumber(cursor);
    return negative ? -value : value;
}

std::optional<std::int16_t> roundToInt16(double value)
{
    if (std::isnan(value)) {
        return std::nullopt;
    }
    // nearbyint rounds in the default mode: to nearest, a half to even.
    const double rounded = std::nearbyint(value);
    if (rounded < -32768.0 || rounded > 32767.0) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(rounded);
}

} // namespace ptl
