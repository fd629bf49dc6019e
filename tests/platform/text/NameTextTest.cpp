// SPDX-License-Identifier: GPL-3.0-or-later
// The one rule for the characters of a name: the caption cut and the screen
// both go by it.
#include "platform/text/NameText.h"

#include <gtest/gtest.h>

#include <string>

namespace ptl::test {
namespace {

std::string repeated(std::string_view piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

struct NameCase {
    const char* what;
    std::string bytes;
    bool utf8;
    std::size_t characters;
    int limit;
    std::string shown; // UTF-8
};

TEST(NameText, OneRuleForCountingAndShowing)
{
    const NameCase cases[] = {
        {"plain ASCII", "556 - JG 2 Yellow nose", true, 22, 27, "556 - JG 2 Yellow nose"},
        {"ASCII cut", "abcdef", true, 6, 4, "abcd"},
        {"UTF-8 counts sequences", "\xC3\xA9\xC3\xA9\xC3\xA9", true, 3, 2, "\xC3\xA9\xC3\xA9"},
        {"four-byte sequence", "x\xF0\x9F\x98\x80y", true, 3, 2, "x\xF0\x9F\x98\x80"},
        {"Windows-1252 from a Windows descriptor", "Galland\x92s \x96 \xE9t\xE9 \x80", false, 17,
         27, "Galland\xE2\x80\x99s \xE2\x80\x93 \xC3\xA9t\xC3\xA9 \xE2\x82\xAC"},
        {"Windows-1252 cut by bytes", "M\xE9sserschmitt", false, 13, 3, "M\xC3\xA9s"},
        // A valid start does not make the text UTF-8: the whole text decides.
        {"invalid byte after the cut", "\xC3\xA9\xC3\xA9\xFF", false, 5, 2, "\xC3\x83\xC2\xA9"},
        {"overlong NUL", repeated("\xC0\x80", 30), false, 60, 27,
         repeated("\xC3\x80\xE2\x82\xAC", 13) + "\xC3\x80"},
        {"overlong three-byte slash", "a\xE0\x80\xAF", false, 4, 27,
         "a\xC3\xA0\xE2\x82\xAC\xC2\xAF"},
        {"surrogate", "\xED\xA0\x80", false, 3, 27, "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false, 4, 27, "\xC3\xB4 \xE2\x82\xAC\xE2\x82\xAC"},
        {"sequence cut off at the end", "abc\xC3", false, 4, 27, "abc\xC3\x83"},
        {"CR LF inside a quoted name", "Red\r\nNose", true, 9, 27, "Red  Nose"},
        {"tab and DEL", "a\tb\x7F", true, 4, 27, "a b "},
        {"unassigned Windows-1252 byte is a control", "a\x81z\xFC", false, 4, 27, "a z\xC3\xBC"},
        {"empty name", "", true, 0, 27, ""},
        {"whole text for a negative limit", "abcdef", true, 6, -1, "abcdef"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(isWellFormedUtf8(c.bytes), c.utf8);
        EXPECT_EQ(nameCharacters(c.bytes).size(), c.characters);
        const std::string shown = shownText(c.bytes, c.limit);
        EXPECT_EQ(shown, c.shown);
        // What is shown is always valid UTF-8 and has as many characters as
        // the cut kept.
        EXPECT_TRUE(isWellFormedUtf8(shown));
        const std::size_t kept =
            c.limit < 0 ? c.characters : std::min<std::size_t>(c.characters, c.limit);
        EXPECT_EQ(nameCharacters(shown).size(), kept);
    }
}

} // namespace
} // namespace ptl::test
