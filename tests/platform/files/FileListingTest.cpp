// SPDX-License-Identifier: GPL-3.0-or-later
// Listing plain files by a pattern: whole name, letter case ignored, '*' for
// any run; bare names, one listing at a time.
#include "platform/files/FileListing.h"
#include "platform/names/NamePatterns.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace ptl::platform {
namespace {

using test::TempFolder;

TEST(MatchesPattern, WholeNameCaseIgnoredStarForAnyRun)
{
    // Each row gives the name first and the pattern second, the same order as the call below. The
    // rows come largely in pairs that differ in one respect: "5_*.tpc" takes "5_P109E01.tpc" but
    // not "55_P109E01.tpc", because the second character has to be '_'. A star may also stand for
    // nothing, as in "Load.dat" against "Load*.dat".
    const struct {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"12.dat", "*.dat", true},
        {"12.DAT", "*.dat", true},
        {"12.data", "*.dat", false},
        {"x12.dat", "12*.dat", false},
        {"", "*", true},
        {".dat", "*.dat", true},
        {"5_P109E01.tpc", "5_*.tpc", true},
        {"55_P109E01.tpc", "5_*.tpc", false},
        {"37_p109e01.TPC", "37_*.tpc", true},
        {"VCG_109E.dat", "vcg*.dat", true},
        {"p109e01.tpc", "P109E*.tpc", true},
        {"P109F01.tpc", "P109E*.tpc", false},
        {"Load109E.dat", "Load*.dat", true},
        {"Load.dat", "Load*.dat", true},
        {"Loa.dat", "Load*.dat", false},
        {"abcbc", "a*bc", true}, // the star has to give back what it took
        {"abcbd", "a*bc", false},
        {"a.b.c", "*.*.*", true},
        {"abc", "abc", true},
        {"abcd", "abc", false},
        {"abc", "abcd", false},
        {"abc", "a**c", true},
        {"\xc3\x84.dat", "*.DAT", true},
        {"\xc3\x84.dat", "\xc3\xa4.dat", false}, // only ASCII letters fold
        {"a?c", "a?c", true},                    // '?' is an ordinary character
        {"abc", "a?c", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(matchesPattern(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
    }
}

// Drains a listing the way a caller does: an empty string marks the end, so it can never be a
// name. The listing comes in by reference, which lets a test go on asking it for more after the
// end.
std::vector<std::string> listAll(FileListing& listing, const std::string& pathPattern)
{
    std::vector<std::string> names;
    for (std::string name = listing.first(pathPattern); !name.empty(); name = listing.next()) {
        names.push_back(name);
        // A listing that never reported its end would hang the test. Here it stops at 101 names,
        // and the comparison with the short expected list fails instead.
        if (names.size() > 100) {
            break;
        }
    }
    return names;
}

TEST(FileListing, YieldsVisiblePlainFilesInCaseInsensitiveOrder)
{
    TempFolder temp;
    temp.write("store/b.tpc", "");
    temp.write("store/A.tpc", "");
    temp.write("store/c.TPC", "");
    temp.write("store/.hidden.tpc", "");
    temp.write("store/other.3dz", "");
    temp.write("store/tpc", "");
    temp.makeFolder("store/folder.tpc");

    FileListing listing;
    // The folder was written as "store", so asking for "Store" also checks that letter case is
    // ignored in the folder part, not just in the pattern.
    EXPECT_EQ(listAll(listing, temp.text() + "\\Store\\*.tpc"),
              (std::vector<std::string>{"A.tpc", "b.tpc", "c.TPC"}));
    // After the last name the listing stays at its end.
    EXPECT_EQ(listing.next(), "");
    EXPECT_EQ(listing.next(), "");
    // With "*" the names "other.3dz" and "tpc" join in, while the dot file and the folder
    // "folder.tpc" still stay out.
    EXPECT_EQ(listAll(listing, temp.text() + "\\store\\*"),
              (std::vector<std::string>{"A.tpc", "b.tpc", "c.TPC", "other.3dz", "tpc"}));
    EXPECT_EQ(listAll(listing, temp.text() + "\\store\\*.jpg"), std::vector<std::string>{});
    // A missing folder gives the same empty result as a folder without a match; the caller sees no
    // separate error.
    EXPECT_EQ(listAll(listing, temp.text() + "\\missing\\*.tpc"), std::vector<std::string>{});
}

TEST(FileListing, NewFirstEndsTheEarlierListing)
{
    TempFolder temp;
    temp.write("1.dat", "");
    temp.write("2.dat", "");
    temp.write("x.jpg", "");

    FileListing listing;
    EXPECT_EQ(listing.first(temp.text() + "\\*.dat"), "1.dat");
    // "2.dat" is still waiting at this point. The empty answer from the next call shows that the
    // new listing has dropped it.
    EXPECT_EQ(listing.first(temp.text() + "\\*.jpg"), "x.jpg");
    EXPECT_EQ(listing.next(), "");
}

TEST(FileListing, SkinPrefixDoesNotYieldLongerNumbers)
{
    TempFolder temp;
    temp.write("5_P109E01.tpc", "");
    temp.write("55_P109E01.tpc", "");
    temp.write("15_P109E01.tpc", "");

    FileListing listing;
    EXPECT_EQ(listAll(listing, temp.text() + "\\5_*.tpc"),
              std::vector<std::string>{"5_P109E01.tpc"});
}

#ifndef _WIN32
TEST(FileListing, NamesAreByteExactSingleComponents)
{
    TempFolder temp;
    const std::vector<std::string> odd = {
        "37_Zo\xc3\xab.tpc",   // UTF-8
        "37_\xff\xfe\x80.tpc", // not UTF-8 at all
        "37_..\\..\\evil.tpc", // backslashes are part of a POSIX name
        "37_a..b.tpc",
    };
    for (const std::string& name : odd) {
        temp.write("store/" + name, name);
    }
    FileListing listing;
    std::vector<std::string> listed = listAll(listing, temp.text() + "\\store\\37_*.tpc");
    // Both sides are sorted by bytes, so this test checks which names come back and their exact
    // bytes, but not their order.
    std::sort(listed.begin(), listed.end());
    std::vector<std::string> expected = odd;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
}
#endif

} // namespace
} // namespace ptl::platform
