// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text/Utf8Sequences.h"

namespace ptl {

std::size_t decodeUtf8(std::string_view bytes, std::size_t position, char32_t& codePoint,
                       Surrogates surrogates)
{
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // The lead byte is read before any length check, so position must lie inside bytes. On a
    // result of 0 codePoint keeps its old value.
    const unsigned char lead = byteAt(position);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    // smallest is the first value that needs this length; anything below it was written too long.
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
    if (position + length > bytes.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byteAt(position + i);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        // E2 82 AC: the lead leaves 2, then 0x82, then 0x20AC, the euro sign.
        value = (value << 6) | (next & 0x3F);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    // E0 80 80 passes the byte checks but yields 0, below 0x800, and is refused here.
    if (value < smallest || value > 0x10FFFF || (surrogate && surrogates == Surrogates::Refused)) {
        return 0; // overlong, beyond Unicode, or a refused surrogate
    }
    codePoint = value;
    return length;
}

// c must not exceed U+10FFFF.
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

} // namespace ptl
