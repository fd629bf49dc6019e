// SPDX-License-Identifier: GPL-3.0-or-later
// Line ends of the files written for people: the platform's own when
// written, either when read.
#include "platform/text/PeoplesText.h"
#include "support/PlatformRules.h"

#include <gtest/gtest.h>

#include <string>

namespace ptl::platform {
namespace {

TEST(PeoplesText, WrittenWithThePlatformsLineEndsAndReadWithEither)
{
    EXPECT_EQ(peoplesLineEnd(), test::onWindows() ? "\r\n" : "\n");
    const std::string end(peoplesLineEnd());
    EXPECT_EQ(withPeoplesLineEnds("a\nb c\n\n"), "a" + end + "b c" + end + end);
    EXPECT_EQ(withPeoplesLineEnds("no end"), "no end");

    struct Case {
        const char* written;
        const char* read;
    };
    for (const Case& c : {Case{"a\r\nb\r\n", "a\nb\n"}, Case{"a\nb\n", "a\nb\n"},
                          Case{"a\r\nb\n", "a\nb\n"}, Case{"a\rb\r", "a\rb\r"}, // a lone CR stays
                          Case{"a\r\r\n", "a\r\n"}, Case{"", ""}}) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(withLineFeeds(c.written), c.read);
    }
    EXPECT_EQ(withLineFeeds(withPeoplesLineEnds("x\ny\n")), "x\ny\n");
}

} // namespace
} // namespace ptl::platform
