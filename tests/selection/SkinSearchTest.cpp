// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/SkinSearch.h"
#include "edition/Editions.h"

#include "SkinStoreFixture.h"
#include "platform/files/TextFile.h"
#include "platform/os/FaultInjection.h"
#include "selection/SkinScan.h"
#include "support/HeldFile.h"
#include "support/PlatformRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ptl {
namespace {

using test::descriptorText;
using test::SkinStore;

// One row of the result tables as a value: whole results compare with ==, and a failed comparison
// prints number and name through the stream operator.
struct Found {
    int number;
    std::string name;
    friend bool operator==(const Found&, const Found&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Found& f)
    {
        return out << f.number << " \"" << f.name << '"';
    }
};

// Entries first..last-1 of the result tables, checked to be parallel.
std::vector<Found> entries(const Module1& state, int first, int last)
{
    std::vector<Found> found;
    for (int k = first; k < last; ++k) {
        const NumberCell& number = state.skinNumbers[k];
        // An empty cell goes with an empty text, a filled one with its decimal digits, so 5 needs
        // "5". A mismatch is reported without ending the loop.
        EXPECT_EQ(state.skinNumberTexts[k], number.empty() ? "" : std::to_string(number.value()))
            << "entry " << k;
        found.push_back({number.value(), state.skinNames[k]});
    }
    return found;
}

std::vector<Found> result(const Module1& state)
{
    // skinCount bounds the current result; rows beyond it may still hold matches of an earlier
    // search.
    return entries(state, 0, state.skinCount);
}

#ifdef __linux__
// Counts the entries of /proc/self/fd. The descriptor that the listing itself opens is counted
// too, in the same way at each call, so compare two counts and don't rely on one alone.
std::size_t openFileCount()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}
#endif

// Tests that loop over this build a new store for each edition, so no state carries over from one
// to the other.
const EditionProfile* const bothEditions[] = {&currentEdition, &earlierEdition};

// A run without gaps, so that both editions count and search it alike.
TEST(SkinSearch, ReadsDescriptorsInEveryFormTheyComeIn)
{
    for (const EditionProfile* profile : bothEditions) {
        SkinStore store(*profile);
        store.writeSkin(1, "109E", "Red Baron");
        // Codes match without regard to case but as a whole: "109e" is found for "109E", "109E2"
        // in skin 3 is not.
        store.writeSkin(2, "109e", "lower-case code");
        store.writeSkin(3, "109E2", "more than the code");
        store.writeSkin(4, "190A", "another plane");
        store.write("5.DAT", descriptorText("109E", "upper-case file name"));
        // A field ends at a comma or a line break, and quotes keep a comma inside it. The fields
        // here are a, b, PlaneType:109E and Name: Smith, J.; dropping the first 6 characters of
        // the last leaves "Smith, J.".
        store.write("6.dat", "a,b\r\nPlaneType:109E\r\n\"Name: Smith, J.\"\r\n");
        // A quote that doesn't open the field is ordinary text and stays in the name.
        store.write("7.dat", "a,b,PlaneType:109E,Name: \"Ace\" Jones\r\n");
        store.write("8.dat", "a\rb\rPlaneType:109E\rName: CR only\r");
        // \xFF is not valid UTF-8: the name's bytes must come through unchanged, whatever their
        // encoding.
        store.write("9.dat", descriptorText("109E", "M\xC3\xBCller \xFF"));
        // "Named:" is exactly 6 characters, so the name is empty and the descriptor still counts.
        // The prefix is cut by length; its wording isn't checked.
        store.write("10.dat", "a,b,PlaneType:109E,Named:");
        // Blanks around a field are dropped, otherwise the code would be "109E   " and not match.
        store.write("11.dat", "a , b , PlaneType:109E   , Name: Padded   ,\r\n");
        // Just the first four fields matter, so the unclosed quote in the sixth does no harm.
        store.write("12.dat", "a,b,PlaneType:109E,Name: Five,fifth,\"never closed");
        store.write("13.dat", "\"a\",\"b\",\"PlaneType:109E\",\"Name: All quoted\"");
        // "PlaneType:" has the 10 characters the plane field needs, so the code is empty: no
        // match, but no damage either.
        store.write("14.dat", "a,b,PlaneType:,Name: no code");
        // A quoted field that is never closed ends with the file.
        store.write("15.dat", "a,b,PlaneType:109E,\"Name: never closed");
        store.write("007.dat", "damaged"); // raises the scan to 7 but is never read
        store.write("15_Load109E.dat", "damaged");

        // The scan has to come first: it sets lastSkinNumber, the last number the search tries.
        contaSkins(store.state, *profile);
        ASSERT_EQ(store.state.lastSkinNumber, 15) << profile->windowCaption;
        ASSERT_EQ(searchSkins(store.state, *profile, "109E"), std::nullopt);
        // Skins 3, 4 and 14 are absent: their codes are "109E2", "190A" and empty.
        const std::vector<Found> expected = {
            {1, "Red Baron"},
            {2, "lower-case code"},
            {5, "upper-case file name"},
            {6, "Smith, J."},
            {7, "\"Ace\" Jones"},
            {8, "CR only"},
            {9, "M\xC3\xBCller \xFF"},
            {10, ""},
            {11, "Padded"},
            {12, "Five"},
            {13, "All quoted"},
            {15, "never closed"},
        };
        EXPECT_EQ(result(store.state), expected) << profile->windowCaption;
    }
}

// The current edition reads every number up to the highest the scan
// counted and passes over those without a descriptor.
TEST(SkinSearch, CurrentEditionPassesOverGapsUpToTheHighestSkinNumber)
{
    struct Skin {
        int number;
        const char* code;
        const char* name;
    };
    struct Case {
        const char* what;
        std::vector<Skin> skins;
        std::vector<const char*> otherFiles;
        int lastSkinNumber;
        std::vector<Found> found;
    };
    // In the first case the digits that start 12_LoadBf109.dat raise the highest number to 12,
    // although 3, 4 and 6 to 12 have no descriptor. The search must pass over these and still find
    // 5.
    const Case cases[] = {
        {"gaps and another plane",
         {{1, "109E", "one"}, {2, "190A", "two"}, {5, "109E", "five"}},
         {"12_LoadBf109.dat"},
         12,
         {{1, "one"}, {5, "five"}}},
        // A 16-bit counter could never pass 32767.
        {"the highest skin number",
         {{1, "109E", "first"}, {32767, "109E", "last"}},
         {},
         32767,
         {{1, "first"}, {32767, "last"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SkinStore store(currentEdition);
        for (const Skin& skin : c.skins) {
            store.writeSkin(skin.number, skin.code, skin.name);
        }
        for (const char* name : c.otherFiles) {
            // This content has too few fields, so the search would stop if it opened one of these
            // files as a descriptor.
            store.write(name, "damaged");
        }
        contaSkins(store.state, currentEdition);
        ASSERT_EQ(store.state.lastSkinNumber, c.lastSkinNumber);
        ASSERT_EQ(searchSkins(store.state, currentEdition, "109E"), std::nullopt);
        EXPECT_EQ(result(store.state), c.found);
    }
}

TEST(SkinSearch, EarlierEditionStopsOnAMissingDescriptor)
{
    // 2.dat was deleted after the scan counted it.
    SkinStore store(earlierEdition);
    store.writeSkin(1, "109E", "one");
    store.writeSkin(3, "109E", "three");
    // Set by hand in place of a scan: the search expects 1 to 3 while 2.dat is absent.
    store.state.lastSkinNumber = 3;
    // A value this store cannot produce, so finding 7 afterwards shows that the stopped search
    // left the count alone.
    store.state.skinCount = 7;
    const std::optional<SearchStop> stop = searchSkins(store.state, earlierEdition, "109E");
    ASSERT_TRUE(stop.has_value());
    EXPECT_EQ(stop->failure, makeFailure(failure::fileNotFound));
    EXPECT_EQ(stop->descriptorName, "2.dat");
    EXPECT_EQ(store.state.skinCount, 7);
    // Entry 0 was written before the stop although skinCount still says 7, so the count doesn't
    // tell how far a stopped search got.
    EXPECT_EQ(entries(store.state, 0, 1), (std::vector<Found>{{1, "one"}}));
}

TEST(SkinSearch, AStoreFolderRemovedSinceTheScanStopsTheSearch)
{
    for (const EditionProfile* profile : bothEditions) {
        SkinStore store(*profile);
        // Nothing has been written to the store, so the search meets a missing folder rather than
        // a missing file. The current edition passes over a missing file, but here both editions
        // must stop, at 1.dat.
        store.state.lastSkinNumber = 3;
        store.state.skinCount = 5;
        const std::optional<SearchStop> stop = searchSkins(store.state, *profile, "109E");
        ASSERT_TRUE(stop.has_value());
        EXPECT_EQ(stop->failure, makeFailure(failure::pathNotFound));
        EXPECT_EQ(stop->sentence(), "Skin descriptor 1.dat cannot be read: Path not found.");
        EXPECT_EQ(store.state.skinCount, 5);
    }
}

TEST(SkinSearch, AShorterResultLeavesTheLaterEntriesOfAnEarlierOne)
{
    for (const EditionProfile* profile : bothEditions) {
        SkinStore store(*profile);
        for (int n = 1; n <= 33; ++n) {
            store.writeSkin(n, n <= 30 ? "109E" : "190A", "skin " + std::to_string(n));
        }
        contaSkins(store.state, *profile);
        ASSERT_EQ(searchSkins(store.state, *profile, "109E"), std::nullopt);
        ASSERT_EQ(store.state.skinCount, 30);
        ASSERT_EQ(searchSkins(store.state, *profile, "190A"), std::nullopt);
        EXPECT_EQ(store.state.skinCount, 3);
        EXPECT_EQ(result(store.state),
                  (std::vector<Found>{{31, "skin 31"}, {32, "skin 32"}, {33, "skin 33"}}));
        // The second search overwrote entries 0 to 2 with skins 31 to 33. Entries 3 to 29 remain
        // from the first, 27 in all, from skin 4 to skin 30.
        const std::vector<Found> kept = entries(store.state, 3, 30);
        ASSERT_EQ(kept.size(), 27u);
        EXPECT_EQ(kept.front(), (Found{4, "skin 4"}));
        EXPECT_EQ(kept.back(), (Found{30, "skin 30"}));
        // The longest result had 30 matches, entries 0 to 29, so neither search reached this one.
        EXPECT_TRUE(store.state.skinNumbers[30].empty());

        // The store is read afresh: a descriptor changed since is seen.
        store.writeSkin(33, "109E", "repainted");
        ASSERT_EQ(searchSkins(store.state, *profile, "190A"), std::nullopt);
        EXPECT_EQ(result(store.state), (std::vector<Found>{{31, "skin 31"}, {32, "skin 32"}}));
    }
}

// One way for 2.dat to be bad and the stop it must cause. The content is written just by the
// damaged-descriptor cases; the others prepare the file themselves.
struct StopCase {
    const char* what;
    std::string content;
    int failureNumber;
    // Left empty, the wording of the stop isn't checked.
    std::string sentence;
};

// 1.dat matches, 2.dat is bad, 3.dat would match: the search stops on 2.dat
// with skinCount as it was and entry 0 written.
void expectStopOnSecond(const EditionProfile& profile, const StopCase& c,
                        void (*makeSecond)(const SkinStore&, const StopCase&))
{
    SkinStore store(profile);
    store.writeSkin(1, "109E", "one");
    // A plain function pointer accepts only lambdas without captures, so what they need comes in
    // through the store and the case.
    makeSecond(store, c);
    store.writeSkin(3, "109E", "three");
    store.state.lastSkinNumber = 3;
    store.state.skinCount = 17;
    // Marks entry 1, which a second match would fill. No skin here has number 999, so a write
    // would show. The text must agree with the number, or the check in entries fails.
    store.state.skinNumbers[1] = 999;
    store.state.skinNames[1] = "earlier";
    store.state.skinNumberTexts[1] = "999";
#ifdef __linux__
    // Taken after makeSecond, so a file held open by the case is in both counts and the difference
    // comes from the search: a stop must not leave the descriptor open.
    const std::size_t openBefore = openFileCount();
#endif
    const std::optional<SearchStop> stop = searchSkins(store.state, profile, "109E");
#ifdef __linux__
    EXPECT_EQ(openFileCount(), openBefore) << c.what;
#endif
    ASSERT_TRUE(stop.has_value()) << c.what;
    // Number and description don't tell a held file from a forbidden one, as both give
    // permissionDenied; the sentence does.
    EXPECT_EQ(stop->failure.number, c.failureNumber) << c.what;
    EXPECT_EQ(stop->failure.description, describeFailure(c.failureNumber)) << c.what;
    EXPECT_EQ(stop->descriptorName, "2.dat") << c.what;
    if (!c.sentence.empty()) {
        EXPECT_EQ(stop->sentence(), c.sentence) << c.what;
    }
    EXPECT_EQ(store.state.skinCount, 17) << c.what;
    EXPECT_EQ(entries(store.state, 0, 2), (std::vector<Found>{{1, "one"}, {999, "earlier"}}))
        << c.what;
}

TEST(SkinSearch, ADamagedDescriptorStopsTheSearch)
{
    const std::string fewer = "Skin descriptor 2.dat is damaged: it has fewer than four fields.";
    // "Type:190A" has 9 characters where 10 are needed and stops the search although it names
    // another plane, so length is checked before the code. "Nm: x" has 5 of 6. The line break
    // after three fields doesn't make an empty fourth. 1 << 20 is 1048576 characters, sixteen
    // times the limit of 65536.
    const std::vector<StopCase> cases = {
        {"no field", "", failure::inputPastEnd, fewer},
        {"blank lines only", "\r\n  \r\n", failure::inputPastEnd, fewer},
        {"one field", "a", failure::inputPastEnd, fewer},
        {"two fields", "a,b\r\n", failure::inputPastEnd, fewer},
        {"three fields", "a,b,PlaneType:109E\r\n", failure::inputPastEnd, fewer},
        {"short plane field of another plane", "a,b,Type:190A,Name: x", failure::invalidArgument,
         "Skin descriptor 2.dat is damaged: its plane field is shorter than 10 characters."},
        {"short name field", "a,b,PlaneType:109E,Nm: x", failure::invalidArgument,
         "Skin descriptor 2.dat is damaged: its name field is shorter than 6 characters."},
        {"a megabyte without a separator", std::string(1 << 20, 'x'), failure::overflow,
         "Skin descriptor 2.dat is damaged: a field is longer than 65536 characters."},
        {"a megabyte-long name", "a,b,PlaneType:109E,Name: " + std::string(1 << 20, 'n'),
         failure::overflow, ""},
    };
    for (const EditionProfile* profile : bothEditions) {
        for (const StopCase& c : cases) {
            expectStopOnSecond(*profile, c, [](const SkinStore& store, const StopCase& sc) {
                store.write("2.dat", sc.content);
            });
        }
    }
}

TEST(SkinSearch, ADescriptorThatCannotBeReadStopsTheSearch)
{
    for (const EditionProfile* profile : bothEditions) {
        {
            // Armed faults last as long as this object; the block ends them before the next case
            // arms its own.
            platform::ScopedFaults faults;
            faults.arm(platform::FaultPoint::OpenForRead, "2.dat",
                       makeFailure(failure::permissionDenied));
            expectStopOnSecond(
                *profile,
                {"unreadable", "", failure::permissionDenied,
                 "Skin descriptor 2.dat cannot be read: Permission denied."},
                [](const SkinStore& store, const StopCase&) { store.writeSkin(2, "109E", "two"); });
        }
        {
            platform::ScopedFaults faults;
            // Here the file opens and the reading fails, so the open-file count also checks that
            // it is closed after a failed read.
            faults.arm(platform::FaultPoint::Read, "2.dat", makeFailure(failure::pathFileAccess));
            expectStopOnSecond(
                *profile,
                {"failing read", "", failure::pathFileAccess,
                 "Skin descriptor 2.dat cannot be read: Path/File access error."},
                [](const SkinStore& store, const StopCase&) { store.writeSkin(2, "109E", "two"); });
        }
        SkinStore probe(*profile);
        probe.makeFolder("2.dat");
        platform::TextFile folder;
        // What opening a folder reports depends on the system, so it is asked first and the search
        // is held to the same failure.
        const MaybeFailure folderFailure = folder.open(probe.state.skinDir + "2.dat");
        ASSERT_TRUE(folderFailure.has_value());
        // The current edition would take fileNotFound for a gap and go on instead of stopping.
        ASSERT_NE(folderFailure->number, failure::fileNotFound);
        expectStopOnSecond(
            *profile,
            {"a folder", "", folderFailure->number,
             "Skin descriptor 2.dat cannot be read: " + folderFailure->description + "."},
            [](const SkinStore& store, const StopCase&) { store.makeFolder("2.dat"); });
    }
}

// A descriptor that another program holds: a sentence of its own, so that
// the player closes that program instead of looking for a permission
// problem. The earlier edition's error-number box keeps the number.
TEST(SkinSearch, ADescriptorHeldByAnotherProgramStopsTheSearchSayingSo)
{
    const std::string sentence = "Skin descriptor 2.dat is in use by another program.";
    for (const EditionProfile* profile : bothEditions) {
        platform::ScopedFaults faults;
        faults.arm(platform::FaultPoint::OpenForRead, "2.dat", makeInUseFailure());
        expectStopOnSecond(
            *profile, {"held (fault seam)", "", failure::permissionDenied, sentence},
            [](const SkinStore& store, const StopCase&) { store.writeSkin(2, "109E", "two"); });
    }
    {
        SkinStore probe(currentEdition);
        probe.writeSkin(2, "109E", "two");
        // A trial on a store of its own finds out whether this system can hold a file against
        // readers. The skip leaves the test, but the loop above has already covered both editions.
        const test::HeldFile trial(probe.builder.store() / "2.dat");
        if (!trial.held()) {
            GTEST_SKIP() << "the fault seam's case passed; a file cannot be held for real here ("
                         << trial.whyNot() << ")";
        }
    }
    static std::unique_ptr<test::HeldFile> held; // the stop case's function cannot capture
    expectStopOnSecond(currentEdition, {"held for real", "", failure::permissionDenied, sentence},
                       [](const SkinStore& store, const StopCase&) {
                           store.writeSkin(2, "109E", "two");
                           held = std::make_unique<test::HeldFile>(store.builder.store() / "2.dat");
                       });
    // A static object would otherwise keep the hold until the test program ends.
    held.reset();
}

TEST(SkinSearch, ADescriptorWithoutReadPermissionStopsTheSearch)
{
    if (!test::permissionBitsDenyReading()) {
        GTEST_SKIP() << "permission bits do not stop reading here (root, or Windows, where they "
                        "only set the read-only attribute); the fault seam covers this";
    }
    namespace fs = std::filesystem;
    expectStopOnSecond(currentEdition, {"no permission", "", failure::permissionDenied, ""},
                       [](const SkinStore& store, const StopCase&) {
                           store.writeSkin(2, "109E", "two");
                           // Removing perms::all clears the permission bits for owner, group and
                           // others.
                           fs::permissions(store.builder.store() / "2.dat", fs::perms::all,
                                           fs::perm_options::remove);
                       });
}

TEST(SkinSearch, TheResultTablesHoldOneMatchPerEntry)
{
    for (const EditionProfile* profile : bothEditions) {
        const int limit = profile->matchEntries;
        SkinStore store(*profile);
        const std::string text = descriptorText("109E", "same");
        for (int n = 1; n <= limit + 1; ++n) {
            store.write(std::to_string(n) + ".dat", text);
        }
        // limit + 1 matching files exist already, but the search goes no further than
        // lastSkinNumber, so this one fills the tables exactly: entry limit - 1 holds skin number
        // limit.
        store.state.lastSkinNumber = static_cast<std::int16_t>(limit);
        ASSERT_EQ(searchSkins(store.state, *profile, "109E"), std::nullopt);
        EXPECT_EQ(store.state.skinCount, limit);
        EXPECT_EQ(store.state.skinNumbers[limit - 1], NumberCell(limit));

        store.state.lastSkinNumber = static_cast<std::int16_t>(limit + 1);
        const std::optional<SearchStop> stop = searchSkins(store.state, *profile, "109E");
        ASSERT_TRUE(stop.has_value());
        EXPECT_EQ(stop->failure, makeFailure(failure::subscriptOutOfRange));
        EXPECT_EQ(stop->sentence(), "Skin descriptor " + std::to_string(limit + 1) +
                                        ".dat is one match too many: the result holds at most " +
                                        std::to_string(limit) + " skins.");
        // This is still the first search's count; the stop at one match too many didn't write it.
        EXPECT_EQ(store.state.skinCount, limit);
    }
}

} // namespace
} // namespace ptl
