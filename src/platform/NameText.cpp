/*
 * Turns name bytes of unknown encoding into code points or into UTF-8 text fit for display. The
 * bytes are first checked as a whole: if all of them form valid UTF-8 they are decoded as such,
 * otherwise each byte is read as one Windows-1252 character. The display text is built from those
 * code points, so its limit counts characters and cannot cut a sequence in half. No state is kept
 * between calls.
 */
#include "platform/NameText.h"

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
    return byte >= 0x80 && byte < 0xA0 ? windows1252High[byte - 0x80] : char32_t(byte);
}

// Decodes one well-formed sequence at `position`; 0 bytes when there is none.
std::size_t decodeUtf8(std::string_view bytes, std::size_t position, char32_t& codePoint)
{
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byteAt(position);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return 0; // a continuation byte, C0/C1 (overlong two-byte) or F5..FF
    }
    // Must come before the loop, which reads the continuation bytes without a bounds check.
    if (position + length > bytes.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byteAt(position + i);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // For example, E0 9F BF gives 0x7FF, below the 0x800 that three bytes must reach, and F4 90 80
    // 80 gives 0x110000.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0; // overlong, beyond Unicode, or a surrogate
    }
    codePoint = value;
    return length;
}

bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// Does not check `c`; it relies on callers passing valid code points. Example: 0x20AC becomes E2
// 82 AC.
void appendUtf8(std::string& text, char32_t c)
{
    if (c < 0x80) {
        text.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        text.push_back(static_cast<char>(0xC0 | (c >> 6)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        text.push_back(static_cast<char>(0xE0 | (c >> 12)));
        text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        text.push_back(static_cast<char>(0xF0 | (c >> 18)));
        text.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace

bool isWellFormedUtf8(std::string_view bytes)
{
    char32_t ignored = 0;
    for (std::size_t position = 0; position < bytes.size();) {
        const std::size_t length = decodeUtf8(bytes, position, ignored);
        if (length == 0) {
            return false;
        }
        position += length;
    }
    return true;
}

// One bad byte switches the whole text to Windows-1252: C3 A9 alone is the single character 0xE9,
// but C3 A9 E4 gives three characters.
std::u32string nameCharacters(std::string_view bytes)
{
    std::u32string characters;
    characters.reserve(bytes.size());
    if (isWellFormedUtf8(bytes)) {
        for (std::size_t position = 0; position < bytes.size();) {
            char32_t c = 0;
            // Advances by at least 1 only because the text was checked above; a length of 0 would
            // loop forever.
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

// A negative `limit` means no limit, and 0 gives an empty text.
std::string shownText(std::string_view bytes, int limit)
{
    const std::u32string characters = nameCharacters(bytes);
    const std::size_t count =
        limit < 0 ? characters.size() : std::min(characters.size(), std::size_t(limit));
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // Each control character becomes one blank, so the character count stays the same; this
        // includes the C1 code points kept in the table.
        appendUtf8(text, isControl(characters[i]) ? U' ' : characters[i]);
    }
    return text;
}

} // namespace ptl
