// SPDX-License-Identifier: GPL-3.0-or-later
// An index made from given entries must answer every lookup as the index
// of a real folder with those entries does: the fuzz target of the short
// names relies on it. So must an index made for a few names (a gallery page)
// for those names, while it holds only the entries that can answer them.
#include "platform/files/FolderIndex.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ptl::platform {
namespace {

using test::TempFolder;

TEST(FolderIndexFromEntries, AnswersLikeTheIndexOfTheRealFolder)
{
    TempFolder temp;
    // Made in case-insensitive name order, a clock tick apart, so that
    // short names count the same by birth time (this folder) and by name
    // (an index without a real folder).
    const auto nextClockTick = [] { std::this_thread::sleep_for(std::chrono::milliseconds(25)); };
    temp.makeFolder("store/flugzeug-alt");
    nextClockTick();
    temp.makeFolder("store/Flugzeuge");
    temp.write("store/flugzeugbau.DAT", "x");
    nextClockTick();
    temp.write("store/Flugzeuge.dat", "x");
    temp.write("store/eaw setup.ini", "x");
    temp.write("store/EAW.INI", "x");
    temp.write("store/.hidden.dat", "x");
    const FolderIndex real = FolderIndex::ofFolder(temp.path() / "store");
    ASSERT_TRUE(real.exists());

    const FolderIndex given = FolderIndex::fromEntries(real.folder(), real.entries());
    ASSERT_TRUE(given.exists());

    for (const char* name :
         {"Flugzeuge", "FLUGZEUGE", "flugze~1", "Flugze~2", "FLUGZE~3", "Flugze~1.dat",
          "Flugze~2.DAT", "Flugze~0", "eaw~1.ini", "EAWSET~1.INI", "eaw.ini", ".hidden.dat", "..",
          ".", "~1", "missing"}) {
        EXPECT_EQ(given.find(name), real.find(name)) << name;
        EXPECT_EQ(given.findIgnoringCase(name), real.findIgnoringCase(name)) << name;
    }
    for (const char* pattern : {"*", "*.dat", "FLUG*", "eaw*.ini", ".*"}) {
        EXPECT_EQ(given.filesMatching(pattern), real.filesMatching(pattern)) << pattern;
    }
    // The answers themselves, so that two equally wrong indexes cannot pass.
    const auto store = temp.path() / "store";
    EXPECT_EQ(given.find("Flugze~1.DAT"), store / "flugzeugbau.DAT");
    EXPECT_EQ(given.find("Flugze~2.DAT"), store / "Flugzeuge.dat");
    EXPECT_EQ(given.find("FLUGZEUGE.DAT"), store / "Flugzeuge.dat");
    EXPECT_EQ(given.find("Flugze~1"), store / "flugzeug-alt");
    EXPECT_EQ(given.find("Flugze~0"), std::nullopt);
}

TEST(FolderIndexForNames, AnswersItsNamesLikeTheIndexOfTheWholeFolder)
{
    TempFolder temp;
    const auto nextClockTick = [] { std::this_thread::sleep_for(std::chrono::milliseconds(25)); };
    temp.write("store/skinbase.jpg", "x");
    nextClockTick();
    temp.write("store/Skinbasis.JPG", "x");
    temp.write("store/12.jpg", "x");
    temp.write("store/13.JPG", "x");
    temp.write("store/.hidden.jpg", "x");
    temp.makeFolder("store/14.jpg");
    for (int n = 100; n < 300; ++n) {
        temp.write("store/" + std::to_string(n) + ".dat", "x");
    }
    std::error_code error;
    std::filesystem::create_symlink("nowhere.jpg", temp.path() / "store/15.jpg", error);
    temp.write("store/NoPic.jpg", "x");
    // Where the file system ignores letter case (Windows), a name found as
    // it is keeps the case it was asked in: it names the same file.
    const bool caseTwins = !std::filesystem::exists(temp.path() / "store/NOPIC.JPG");
    if (caseTwins) {
        temp.write("store/NOPIC.JPG", "x");
        temp.write("store/nopic.Jpg", "x");
    }
    const auto store = temp.path() / "store";
    const FolderIndex whole = FolderIndex::ofFolder(store);
    const auto sameFile = [&](const std::optional<std::filesystem::path>& a,
                              const std::optional<std::filesystem::path>& b) {
        if (!a || !b || caseTwins) {
            return a == b;
        }
        std::error_code ignored;
        return std::filesystem::equivalent(*a, *b, ignored);
    };

    // Batches as a page asks for them: all there as they are (no listing),
    // some in another letter case or as short names, some missing, repeats.
    const std::vector<std::vector<std::string>> batches = {
        {"NoPic.jpg", "12.jpg", "NoPic.jpg"},
        {"NoPic.jpg", "13.jpg", "12.JPG", "nopic.JPG", "SKINBA~1.JPG", "skinba~2.jpg"},
        {"Skinba~3.jpg", "16.jpg", "15.jpg", "14.jpg", ".HIDDEN.JPG", "..", "", "a/b"},
        {"100.DAT", "NOPIC.jpg"},
    };
    for (const std::vector<std::string>& names : batches) {
        const FolderIndex few = FolderIndex::ofFolderFor(store, names);
        ASSERT_TRUE(few.exists());
        EXPECT_LE(few.entries().size(), 8u) << "holds entries no name asked for";
        for (const std::string& name : names) {
            EXPECT_TRUE(sameFile(few.find(name), whole.find(name))) << name;
            const FolderIndex::Entry* got = few.findEntry(name);
            const FolderIndex::Entry* expected = whole.findEntry(name);
            ASSERT_EQ(got == nullptr, expected == nullptr) << name;
            if (got != nullptr) {
                EXPECT_TRUE(caseTwins ? got->name == expected->name
                                      : sameFile(store / got->name, store / expected->name))
                    << name;
                EXPECT_EQ(got->plainFile, expected->plainFile) << name;
                EXPECT_EQ(got->regularFile, expected->regularFile) << name;
            }
        }
    }
    // The answers themselves, so that two equally wrong indexes cannot pass.
    const FolderIndex few = FolderIndex::ofFolderFor(store, batches[1]);
    EXPECT_TRUE(sameFile(few.find("13.jpg"), store / "13.JPG"));
    EXPECT_TRUE(sameFile(few.find("SKINBA~1.JPG"), store / "skinbase.jpg"));
    EXPECT_TRUE(sameFile(few.find("skinba~2.jpg"), store / "Skinbasis.JPG"));
    if (caseTwins) {
        EXPECT_EQ(few.find("nopic.JPG"), store / "NOPIC.JPG");
    }
    EXPECT_EQ(FolderIndex::ofFolderFor(store, batches[2]).find("16.jpg"), std::nullopt);
    EXPECT_FALSE(FolderIndex::ofFolderFor(temp.path() / "missing", batches[0]).exists());
}

} // namespace
} // namespace ptl::platform
