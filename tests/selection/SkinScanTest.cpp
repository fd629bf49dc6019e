// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/SkinScan.h"
#include "edition/Editions.h"

#include "SkinStoreFixture.h"
#include "platform/os/FaultInjection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ptl {
namespace {

using test::SkinStore;

struct ScanCase {
    const char* what;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::int16_t expected;
};

void fill(const SkinStore& store, const ScanCase& c)
{
    // The empty name creates the store folder itself, so a case without files still has a store;
    // NoStoreFolder covers the other situation.
    store.makeFolder("");
    for (const std::string& name : c.files) {
        store.write(name, "x,x,PlaneType:109E,Name: x");
    }
    for (const std::string& name : c.folders) {
        store.makeFolder(name);
    }
}

TEST(ContaSkins, CurrentEditionTakesTheHighestLeadingNumberOfTheDatNames)
{
    // The result has 16 bits, so 32767 is the top: 40000 and 99999 are passed over, not clipped,
    // which leaves 3. In the letter case row, 21.Dat.bak does not end in .dat, so 20 wins.
    const std::vector<ScanCase> cases = {
        {"empty store", {}, {}, 0},
        {"gaps", {"1.dat", "2.dat", "5.dat", "5.jpg", "30.jpg"}, {}, 5},
        {"a skin file counts", {"1.dat", "12_LoadBf109.dat", "12_P109E01.tpc"}, {}, 12},
        {"leading zeros", {"007.dat"}, {}, 7},
        {"letter case ignored", {"19.dat", "20.DAT", "21.Dat.bak"}, {}, 20},
        {"names that are no skin number are passed over",
         {"3.dat", "40000.dat", "99999_Load.dat", "32767.5.dat"},
         {},
         3},
        {"the highest skin number there can be", {"32767.dat", "32766.5.dat"}, {}, 32767},
        {"a name without a number", {"NoPic.dat", "-4.dat", "2.dat"}, {}, 2},
        {"non-ASCII and invalid UTF-8 names", {"17_M\xC3\xBCller.dat", "18_\xFF\xFE.dat"}, {}, 18},
        {"folders do not count", {"1.dat"}, {"50.dat"}, 1},
#ifndef _WIN32
        {"hidden files do not count", {"2.dat", ".60.dat"}, {}, 2},
#endif
    };
    for (const ScanCase& c : cases) {
        SkinStore store(currentEdition);
        fill(store, c);
        // No case expects 99, so even the empty store must actively write its 0.
        store.state.lastSkinNumber = 99;
        contaSkins(store.state, currentEdition);
        EXPECT_EQ(store.state.lastSkinNumber, c.expected) << c.what;
    }
}

TEST(ContaSkins, EarlierEditionCountsTheUnbrokenRunFromOneDat)
{
    // Differs from the length of every run below. With the folder 10.dat the run before it is 9
    // long, so getting 4 back shows that the partial count was dropped.
    constexpr std::int16_t before = 4;
    const std::vector<ScanCase> cases = {
        {"run with a gap", {"1.dat", "2.dat", "3.dat", "4.dat", "5.dat", "7.dat"}, {}, 5},
        {"no 1.dat", {"2.dat", "3.dat", "12_LoadBf109.dat"}, {}, 0},
        {"empty store", {}, {}, 0},
        {"letter case ignored", {"1.DAT", "2.dat", "3.Dat"}, {}, 3},
        {"007.dat is not 7.dat",
         {"1.dat", "2.dat", "3.dat", "4.dat", "5.dat", "6.dat", "007.dat"},
         {},
         6},
        {"a folder in the run keeps the earlier value",
         {"1.dat", "2.dat", "3.dat", "4.dat", "5.dat", "6.dat", "7.dat", "8.dat", "9.dat"},
         {"10.dat"},
         before},
    };
    for (const ScanCase& c : cases) {
        SkinStore store(earlierEdition);
        fill(store, c);
        store.state.lastSkinNumber = before;
        contaSkins(store.state, earlierEdition);
        EXPECT_EQ(store.state.lastSkinNumber, c.expected) << c.what;
    }
}

TEST(ContaSkins, EarlierEditionKeepsItsValueWhenADescriptorCannotBeOpened)
{
    SkinStore store(earlierEdition);
    for (int n = 1; n <= 5; ++n) {
        store.writeSkin(n, "109E", "x");
    }
    // The run before the failing 4.dat is 3 and the store holds 5, so 2 can only be the old value.
    store.state.lastSkinNumber = 2;
    platform::ScopedFaults faults;
    faults.arm(platform::FaultPoint::OpenForRead, "4.dat", makeFailure(failure::permissionDenied));
    contaSkins(store.state, earlierEdition);
    EXPECT_EQ(store.state.lastSkinNumber, 2);
}

TEST(ContaSkins, NoStoreFolder)
{
    // The current edition finds no .dat name; the earlier one cannot open
    // 1.dat for a reason other than a missing file and keeps its value.
    const std::vector<std::pair<const EditionProfile*, std::int16_t>> cases = {
        {&currentEdition, 0}, {&earlierEdition, 9}};
    for (const auto& [profile, expected] : cases) {
        SkinStore store(*profile);
        store.state.lastSkinNumber = 9;
        contaSkins(store.state, *profile);
        EXPECT_EQ(store.state.lastSkinNumber, expected) << profile->windowCaption;
    }
}

} // namespace
} // namespace ptl
