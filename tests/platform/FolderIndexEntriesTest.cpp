// An index made from given entries must answer every lookup as the index
// of a real folder with those entries does: the fuzz target of the short
// names relies on it.
#include "platform/FolderIndex.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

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

} // namespace
} // namespace ptl::platform
