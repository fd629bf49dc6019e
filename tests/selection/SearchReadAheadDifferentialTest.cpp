// SPDX-License-Identifier: GPL-3.0-or-later
// The search and the scan read descriptors ahead on threads; here they are
// compared with the plain loop (every probe on the test's thread) over
// generated stores with damage at random places, in both editions. Any
// difference in the result, the stop or the entries written is a fault.
#include "edition/Editions.h"
#include "selection/DescriptorReadAhead.h"
#include "selection/SkinScan.h"
#include "selection/SkinSearch.h"

#include "SkinStoreFixture.h"
#include "platform/os/FaultInjection.h"
#include "support/PlatformRules.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace ptl {
namespace {

using test::SkinStore;

constexpr const char* ourCode = "109E";

enum class Damage {
    FewerFields,
    ShortPlaneField,
    ShortNameField,
    FieldTooLong,
    FolderOfThatName,
    Fifo,
    Unreadable,   // the open fails (a file in use)
    FailsMidRead, // the first read fails
    Vanished,     // listed, gone when opened
};

struct StoreRecipe {
    unsigned seed;
    int lastNumber;
    double present;  // share of the numbers with a descriptor
    double matching; // share of the descriptors of our plane
    int damages;     // how many damaged descriptors, at random numbers
};

// Writes a store as the recipe says and arms the faults it needs.
void writeStore(const SkinStore& store, const StoreRecipe& recipe, platform::ScopedFaults& faults)
{
    std::mt19937 random(recipe.seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<int> present;
    for (int n = 1; n <= recipe.lastNumber; ++n) {
        if (unit(random) >= recipe.present) {
            continue;
        }
        present.push_back(n);
        const std::string code = unit(random) < recipe.matching
                                     ? (unit(random) < 0.2 ? "109e" : ourCode)
                                     : (unit(random) < 0.5 ? "109E2" : "190A");
        // Name fields in every form the search must read alike: quoted with
        // a comma inside, quoted to keep an empty name, plain.
        const std::string nameField = n % 7 == 0
                                          ? "\"Name: Jagdgeschwader " + std::to_string(n) + ", 3\""
                                      : n % 5 == 0 ? "\"Name: \""
                                                   : "Name: JG " + std::to_string(n);
        const std::string text =
            n % 11 == 0 ? "EAW skin,by,PlaneType:" + code + "," + nameField
                        : "EAW skin,by a pilot\r\nPlaneType:" + code + "\r\n" + nameField + "\r\n";
        store.write(std::to_string(n) + (n % 3 == 0 ? ".DAT" : ".dat"), text);
    }
    if (present.empty()) {
        return;
    }
    std::uniform_int_distribution<std::size_t> anyPresent(0, present.size() - 1);
    std::uniform_int_distribution<int> anyDamage(0, static_cast<int>(Damage::Vanished));
    for (int d = 0; d < recipe.damages; ++d) {
        const int n = present[anyPresent(random)];
        const std::string name = std::to_string(n) + (n % 3 == 0 ? ".DAT" : ".dat");
        const auto damage = static_cast<Damage>(anyDamage(random));
        const std::filesystem::path file = store.builder.store() / name;
        switch (damage) {
        case Damage::FewerFields:
            store.write(name, "EAW skin,by a pilot\r\nPlaneType:109E\r\n");
            break;
        case Damage::ShortPlaneField:
            store.write(name, "EAW skin,by a pilot\r\nPlane:109E\r\nName: short\r\n");
            break;
        case Damage::ShortNameField:
            store.write(name, "EAW skin,by a pilot\r\nPlaneType:109E\r\nName\r\n");
            break;
        case Damage::FieldTooLong:
            store.write(name, "EAW skin,by a pilot\r\nPlaneType:109E\r\nName: " +
                                  std::string(70000, 'x') + "\r\n");
            break;
        case Damage::FolderOfThatName:
            std::filesystem::remove(file);
            store.makeFolder(name);
            break;
        case Damage::Fifo:
#ifndef _WIN32
            std::filesystem::remove(file);
            ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
#endif
            break;
        case Damage::Unreadable:
            faults.arm(platform::FaultPoint::OpenForRead, name,
                       makeFailure(failure::permissionDenied));
            break;
        case Damage::FailsMidRead:
            faults.arm(platform::FaultPoint::Read, name, makeFailure(failure::deviceIo));
            break;
        case Damage::Vanished:
            faults.arm(platform::FaultPoint::OpenForRead, name, makeFailure(failure::fileNotFound));
            break;
        }
    }
}

// Everything a search leaves behind: the outcome and every table entry.
struct SearchEnd {
    std::optional<SearchStop> stop;
    int skinCount = 0;
    std::vector<std::string> entries;
};

SearchEnd searchWith(SkinStore& store, const DescriptorReading& reading)
{
    Module1& state = store.state;
    // Entries from an earlier search, which a stopped or shorter one leaves.
    state.skinCount = 3;
    for (std::size_t k = 0; k < state.skinNames.size(); ++k) {
        state.skinNumbers[k] = NumberCell();
        state.skinNames[k] = "earlier " + std::to_string(k);
        state.skinNumberTexts[k] = "";
    }
    SearchEnd end;
    end.stop = searchSkins(state, store.profile, ourCode, reading);
    end.skinCount = state.skinCount;
    for (std::size_t k = 0; k < state.skinNames.size(); ++k) {
        const NumberCell& number = state.skinNumbers[k];
        end.entries.push_back((number.empty() ? "-" : std::to_string(number.value())) + "|" +
                              state.skinNames[k] + "|" + state.skinNumberTexts[k]);
    }
    return end;
}

void expectSameEnd(const SearchEnd& inOrder, const SearchEnd& ahead)
{
    ASSERT_EQ(inOrder.stop.has_value(), ahead.stop.has_value());
    if (inOrder.stop) {
        EXPECT_EQ(inOrder.stop->failure, ahead.stop->failure);
        EXPECT_EQ(inOrder.stop->sentence(), ahead.stop->sentence());
    }
    EXPECT_EQ(inOrder.skinCount, ahead.skinCount);
    ASSERT_EQ(inOrder.entries.size(), ahead.entries.size());
    for (std::size_t k = 0; k < inOrder.entries.size(); ++k) {
        ASSERT_EQ(inOrder.entries[k], ahead.entries[k]) << "entry " << k;
    }
}

// Shapes that stress the hand-over: one item per chunk and a window of one,
// a budget that only the awaited chunk gets through, the machine's own.
std::vector<DescriptorReading> aheadReadings()
{
    std::vector<DescriptorReading> readings;
    DescriptorReading oneByOne;
    oneByOne.shape = {.threads = 2, .chunk = 1, .windowChunks = 1, .byteBudget = 1 << 20};
    readings.push_back(oneByOne);
    DescriptorReading starved;
    starved.shape = {.threads = 5, .chunk = 3, .windowChunks = 7, .byteBudget = 1};
    readings.push_back(starved);
    DescriptorReading wide;
    wide.shape = {.threads = 16, .chunk = 16, .windowChunks = 64, .byteBudget = 2 << 20};
    readings.push_back(wide);
    DescriptorReading machine = descriptorReadingOfMachine();
    machine.descriptorsPerThread = 0;
    readings.push_back(machine);
    return readings;
}

struct Case {
    const EditionProfile* profile;
    StoreRecipe recipe;
};

class SearchReadAhead : public ::testing::TestWithParam<Case> {};

TEST_P(SearchReadAhead, GivesThePlainLoopsResultStopAndEntries)
{
    const Case& c = GetParam();
    SkinStore store(*c.profile);
    platform::ScopedFaults faults;
    writeStore(store, c.recipe, faults);
    if (HasFatalFailure()) {
        return;
    }

    // A scan that fails leaves lastSkinNumber as it was: the same mark for all.
    store.state.lastSkinNumber = -1;
    contaSkins(store.state, *c.profile, descriptorReadingInOrder());
    const std::int16_t lastInOrder = store.state.lastSkinNumber;
    for (const DescriptorReading& reading : aheadReadings()) {
        store.state.lastSkinNumber = -1;
        contaSkins(store.state, *c.profile, reading);
        ASSERT_EQ(store.state.lastSkinNumber, lastInOrder)
            << "scan, threads " << reading.shape.threads;
    }

    // Up to what the scan found, and over the whole store (in the earlier
    // edition that runs into the first gap).
    for (const int last : {static_cast<int>(lastInOrder), c.recipe.lastNumber}) {
        if (last < 1) {
            continue;
        }
        store.state.lastSkinNumber = static_cast<std::int16_t>(last);
        const SearchEnd inOrder = searchWith(store, descriptorReadingInOrder());
        for (const DescriptorReading& reading : aheadReadings()) {
            SCOPED_TRACE("up to " + std::to_string(last) + ", threads " +
                         std::to_string(reading.shape.threads) + ", chunk " +
                         std::to_string(reading.shape.chunk));
            expectSameEnd(inOrder, searchWith(store, reading));
        }
    }
}

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const EditionProfile* profile : {&currentEdition, &earlierEdition}) {
        // Gaps everywhere; the earlier edition's run then ends early.
        all.push_back({profile, {11, 1200, 0.7, 0.3, 3}});
        // No gap, damage somewhere in a long run.
        all.push_back({profile, {12, 1500, 1.0, 0.2, 2}});
        all.push_back({profile, {13, 900, 1.0, 0.5, 1}});
        // Undamaged: the search completes.
        all.push_back({profile, {14, 1000, 0.9, 0.4, 0}});
        all.push_back({profile, {15, 800, 1.0, 0.1, 0}});
        // Many damaged ones: only the first in number order counts.
        all.push_back({profile, {16, 1000, 1.0, 0.3, 12}});
        // More matches than the result holds (1501 and 2501 entries).
        all.push_back({profile, {17, 2600, 1.0, 0.99, 0}});
        all.push_back({profile, {18, 1700, 1.0, 0.95, 0}});
        // A match past the room for them and a damaged one further on.
        all.push_back({profile, {19, 2700, 0.98, 0.97, 1}});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(GeneratedStores, SearchReadAhead, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.profile == &currentEdition ? "current"
                                                                                      : "earlier") +
                                    "_seed" + std::to_string(info.param.recipe.seed);
                         });

} // namespace
} // namespace ptl
