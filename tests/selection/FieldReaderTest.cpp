// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/FieldReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ptl {
namespace {

struct Outcome {
    std::vector<std::string> fields;
    FieldStatus end; // the status that ended reading
};

// A field counts only when its status is Read; whatever a failing read left in the string is
// dropped. The same string goes into each call, so the reader must replace its content: in "a,,b"
// the middle field has to come back empty, not as a leftover "a".
Outcome readAll(ByteSource& source)
{
    FieldReader reader(source);
    Outcome outcome;
    std::string field;
    for (;;) {
        const FieldStatus status = reader.read(field);
        if (status != FieldStatus::Read) {
            outcome.end = status;
            return outcome;
        }
        outcome.fields.push_back(field);
    }
}

// The source lives only for this call, which suffices because the outcome holds its own copies of
// the fields.
Outcome readAll(std::string_view text)
{
    MemoryBytes bytes(text);
    return readAll(bytes);
}

struct FieldCase {
    const char* what;
    std::string input;
    std::vector<std::string> fields;
};

TEST(FieldReader, SplitsFieldsAsDescriptorsAreWritten)
{
    // A comma ends the field before it and promises nothing after it: "a," gives "a" and then
    // EndOfFile, while ",a" gives an empty field first. Blanks are trimmed around plain fields but
    // kept inside quotes.
    const std::vector<FieldCase> cases = {
        {"commas", "a,b,c,d", {"a", "b", "c", "d"}},
        {"every kind of line end", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
        {"blanks and line ends before a field are skipped", " \r\n\r\n  a,\r\n  b", {"a", "b"}},
        {"trailing blanks of a plain field are dropped", "Name   ,Plane  \r\n", {"Name", "Plane"}},
        {"a tab is an ordinary character", "a\tb\t,c", {"a\tb\t", "c"}},
        {"an empty field between commas", "a,,b", {"a", "", "b"}},
        {"an empty first field", ",a", {"", "a"}},
        {"a comma at the end asks for one field too many", "a,", {"a"}},
        {"quoted field keeps commas and blanks", "\" x, y \",z", {" x, y ", "z"}},
        {"quoted field keeps line ends", "\"two\r\nlines\"\r\nz", {"two\r\nlines", "z"}},
        {"text after the closing quote is passed over", "\"a\" junk,b", {"a", "b"}},
        {"quoted field closed at the end of the file", "\"a\"", {"a"}},
        {"empty quoted field", "\"\",b", {"", "b"}},
        {"a quote that is never closed runs to the end",
         "\"open, to\r\nthe end ",
         {"open, to\r\nthe end "}},
        {"quotes inside a plain field are ordinary",
         "Name: \"Red\" Baron,x",
         {"Name: \"Red\" Baron", "x"}},
        {"bytes beyond ASCII pass through",
         "Name: M\xC3\xBCller\xFF,x",
         {"Name: M\xC3\xBCller\xFF", "x"}},
        {"empty file", "", {}},
        {"only blanks and line ends", "  \r\n \n", {}},
    };
    for (const FieldCase& c : cases) {
        const Outcome outcome = readAll(c.input);
        EXPECT_EQ(outcome.fields, c.fields) << c.what;
        EXPECT_EQ(outcome.end, FieldStatus::EndOfFile) << c.what;
    }
}

TEST(FieldReader, FieldAtTheBoundIsReadOneBeyondIsTooLong)
{
    const std::string atBound(maxFieldLength, 'x');
    const Outcome read = readAll(atBound + ",y");
    ASSERT_EQ(read.fields.size(), 2u);
    EXPECT_EQ(read.fields[0].size(), maxFieldLength);

    // One byte over the bound is enough, wherever it falls. In "x" followed by blanks the trimmed
    // field would be a single character, yet the blanks count, as do those before a field and the
    // text after a closing quote.
    const std::string beyond(maxFieldLength + 1, 'x');
    const std::string blanks(maxFieldLength + 1, ' ');
    const std::vector<std::pair<const char*, std::string>> tooLong = {
        {"plain", beyond + ",y"},
        {"plain with trailing blanks", "x" + blanks + ",y"},
        {"quoted", "\"" + beyond + "\",y"},
        {"after a closing quote", "\"x\"" + beyond + ",y"},
        {"blanks before a field", blanks + "y"},
    };
    for (const auto& [what, input] : tooLong) {
        EXPECT_EQ(readAll(input).end, FieldStatus::TooLong) << what;
    }
}

// A source that never ends, counting the bytes drawn from it.
class EndlessBytes final : public ByteSource {
public:
    explicit EndlessBytes(int byte) : byte_(byte) {}
    int next() override
    {
        ++drawn;
        return byte_;
    }
    // Public so that the test can see how far the reader went, not just what it returned.
    std::size_t drawn = 0;

private:
    int byte_;
};

TEST(FieldReader, StopsOnAnEndlessFieldAfterReadingLittleMoreThanTheBound)
{
    for (int byte : {'x', ' ', '"'}) {
        EndlessBytes endless(byte);
        FieldReader reader(endless);
        std::string field;
        // A quote opens a field whose body is an endless run of quotes: each
        // closes and the rest is passed over, so the bound still ends it.
        EXPECT_EQ(reader.read(field), FieldStatus::TooLong) << byte;
        // Leaves room for a quoted body and a passed-over tail of maxFieldLength each, plus two
        // bytes. Without such a limit, a reader could report TooLong and still have drawn far too
        // much.
        EXPECT_LE(endless.drawn, 2 * maxFieldLength + 2) << byte;
        EXPECT_LE(field.size(), maxFieldLength) << byte;
    }
}

// Hands out the given bytes and then reports a failure where the end would be, which puts the
// failure at a chosen place in a field.
class FailingBytes final : public ByteSource {
public:
    explicit FailingBytes(std::string_view before) : before_(before) {}
    int next() override
    {
        const int c = before_.next();
        return c == endOfData ? readFailed : c;
    }

private:
    MemoryBytes before_;
};

TEST(FieldReader, ReportsAFailingSource)
{
    // The failure comes before any field, inside a plain field, and inside a quoted field after
    // "a" was read. In none of them may it pass for the end of the file, which would make a
    // truncated descriptor look complete.
    for (const char* before : {"", "ab", "a,\"b"}) {
        FailingBytes failing(before);
        const Outcome outcome = readAll(failing);
        EXPECT_EQ(outcome.end, FieldStatus::ReadFailed) << before;
    }
}

} // namespace
} // namespace ptl
