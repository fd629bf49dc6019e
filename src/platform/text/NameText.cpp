// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/NameText.h"
#include "platform/text/Utf8Sequences.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace ptl {

namespace {

// Windows-1252 at 0x80..0x9F; the five unassigned bytes keep their C1 code
// points, as Windows itself converts them.
constexpr std::array<char32_t, 32> windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t fromWindows1252(unsigned char byte)
{
    // Outside 0x80..0x9F byte and code point are equal; 0x80 itself takes entry 0, U+20AC.
    return byte >= 0x80 && byte < 0xA0 ? windows1252High[byte - 0x80] : char32_t(byte);
}

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

} // namespace

bool isWellFormedUtf8(std::string_view bytes)
{
    char32_t ignored = 0;
    for (std::size_t position = 0; position < bytes.size();) {
        const std::size_t length = decodeUtf8(bytes, position, ignored);
        // A length of 0 marks a malformed sequence; it would also keep the loop from advancing.
        if (length == 0) {
            return false;
        }
        position += length;
    }
    return true;
}

std::u32string nameCharacters(std::string_view bytes)
{
    std::u32string characters;
    characters.reserve(bytes.size());
    // One bad byte changes the reading of all: C3 A9 is one character, but C3 A9 FF is three.
    if (isWellFormedUtf8(bytes)) {
        for (std::size_t position = 0; position < bytes.size();) {
            char32_t c = 0;
            position += decodeUtf8(bytes, position, c);
            characters.push_back(c);
        }
    } else {
        for (const char byte : bytes) {
            characters.push_back(fromWindows1252(static_cast<unsigned char>(byte)));
        }
    }
    return characters;
}

std::string shownText(std::string_view bytes, int limit)
{
    const std::u32string characters = nameCharacters(bytes);
    // The limit counts code points, so the cut never splits a UTF-8 sequence.
    const std::size_t count =
        limit < 0 ? characters.size() : std::min(characters.size(), std::size_t(limit));
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        appendUtf8(text, isControl(characters[i]) ? U' ' : characters[i]);
    }
    return text;
}

} // namespace ptl
