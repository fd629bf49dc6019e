// SPDX-License-Identifier: GPL-3.0-or-later
// Path texts joined with '\' resolve against real folders the way Windows
// would find them: exact, else letter case ignored, else an 8.3 short name.
#include "platform/files/FolderIndex.h"
#include "platform/files/PathResolution.h"
#include "platform/os/NativeFiles.h"

#include "support/PlatformRules.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace ptl::platform {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

std::string resolvedName(const TempFolder& temp, const std::string& relativeText)
{
    const auto found = resolveExisting(temp.text() + "\\" + relativeText);
    if (!found) {
        return "<none>";
    }
    // Compared as the file system spells the entry: on Windows a component
    // that the native lookup found keeps the letter case of the text.
    return fs::relative(test::storedSpelling(*found), temp.path()).generic_string();
}

TEST(FileResolution, ExactCaseAndShortNamesInOnePath)
{
    TempFolder temp;
    temp.write("Addons/Flugzeuge/12.DAT", "x");
    temp.write("EAW.INI", "ini");
    temp.write("Long File.Name.txt", "t");

    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"EAW.INI", "EAW.INI"},
        {"eaw.ini", "EAW.INI"},
        {"Addons\\Flugze~1", "Addons/Flugzeuge"},
        {"ADDONS\\FLUGZE~1\\12.dat", "Addons/Flugzeuge/12.DAT"},
        {"Addons\\Flugze~1\\", "Addons/Flugzeuge"},
        {"Addons\\\\Flugzeuge\\\\12.DAT", "Addons/Flugzeuge/12.DAT"},
        {"Addons/Flugzeuge/12.dat", "Addons/Flugzeuge/12.DAT"},
        // Blanks and all dots but the last are left out of the short base.
        {"LONGFI~1.TXT", "Long File.Name.txt"},
        {"longfilena~1.t", "Long File.Name.txt"},
        {"Addons\\Flugze~1\\13.dat", "<none>"},
        {"Addons\\Missing\\12.dat", "<none>"},
        {"EAW.INI\\12.dat", "<none>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolvedName(temp, c.text), c.expected) << c.text;
    }
}

// Birth times come from a coarse clock: entries made in one tick would tie.
void nextClockTick()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
}

TEST(FileResolution, ShortNameCountsMatchesInTheOrderTheyWereCreated)
{
    for (const bool backupFirst : {false, true}) {
        SCOPED_TRACE(backupFirst ? "backup made first" : "store made first");
        TempFolder temp;
        const std::string first = backupFirst ? "Addons/Flugzeug-Backup" : "Addons/Flugzeuge";
        const std::string second = backupFirst ? "Addons/Flugzeuge" : "Addons/Flugzeug-Backup";
        temp.makeFolder(first);
        nextClockTick();
        temp.makeFolder(second);
        temp.write(first + "/1.dat", "x");
        temp.write(second + "/1.dat", "x");
        if (fs::exists(temp.path() / "Addons/Flugze~1")) {
            GTEST_SKIP() << "this volume makes its own short names";
        }
        const auto bornFirst = native::birthTime(temp.path() / first);
        const auto bornSecond = native::birthTime(temp.path() / second);
        if (bornFirst && bornSecond && *bornFirst < *bornSecond) {
            EXPECT_EQ(resolvedName(temp, "Addons\\Flugze~1"), first);
            EXPECT_EQ(resolvedName(temp, "Addons\\FLUGZE~2"), second);
        } else {
            // No birth times here: case-insensitive order, as documented.
            EXPECT_EQ(resolvedName(temp, "Addons\\Flugze~1"), "Addons/Flugzeug-Backup");
            EXPECT_EQ(resolvedName(temp, "Addons\\Flugze~2"), "Addons/Flugzeuge");
        }
        EXPECT_EQ(resolvedName(temp, "Addons\\Flugze~3"), "<none>");
    }
}

TEST(FileResolution, ShortNameWithoutBirthTimesCountsInCaseInsensitiveOrder)
{
    // An index over given entries knows no birth times.
    std::vector<FolderIndex::Entry> entries;
    for (const char* name : {"flugzeuge2", "Flugzeuge", "Flugzeug-alt"}) {
        entries.push_back({name, false, false});
    }
    const FolderIndex index =
        FolderIndex::fromEntries(fs::path("/no/such/folder/for/birth/times"), std::move(entries));
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Flugze~1", "Flugzeug-alt"}, {"Flugze~2", "Flugzeuge"}, {"FLUGZE~3", "flugzeuge2"}};
    for (const auto& c : cases) {
        const FolderIndex::Entry* entry = index.findEntry(c.text);
        ASSERT_NE(entry, nullptr) << c.text;
        EXPECT_EQ(entry->name, c.expected) << c.text;
    }
}

TEST(FileResolution, ShortNameForms)
{
    TempFolder temp;
    // Made in case-insensitive order, so birth order and name order agree:
    // FLUGZEUG-ALT, FLUGZEUGE, FLUGZEUGE2 (and the names with an extension,
    // which a short name without one never names).
    temp.makeFolder("Flugzeug-alt");
    nextClockTick();
    temp.makeFolder("Flugzeuge");
    nextClockTick();
    temp.makeFolder("flugzeuge2");
    temp.write("Flugzeuge.zip", "z");
    nextClockTick();
    temp.write("Flugzeuge.7z", "z");
    // A Windows volume that makes its own 8.3 names answers the native lookup
    // first, with numbers given in the order the entries were made.
    if (fs::exists(temp.path() / "Flugze~1")) {
        GTEST_SKIP() << "this volume makes its own short names";
    }

    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Flugze~1", "Flugzeug-alt"},
        {"Flugze~2", "Flugzeuge"},
        {"FLUGZE~3", "flugzeuge2"},
        {"Flugze~4", "<none>"},
        {"Flugze~0", "<none>"},
        {"Flugze~99999999999999999999999", "<none>"},
        {"Flugze~1.ZIP", "Flugzeuge.zip"},
        {"Flugze~1.7", "Flugzeuge.7z"},
        {"Flugze~2.ZIP", "<none>"},
        {"Flug~x", "<none>"},
        {"~1", "<none>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolvedName(temp, c.text), c.expected) << c.text;
    }
}

TEST(FileResolution, ExactBeatsLetterCaseBeatsShortName)
{
    TempFolder temp;
    temp.write("Flugzeuge", "long");
    temp.write("flugze~1", "literal short");
    // Windows cannot hold two names that differ only in letter case: there
    // the second write would just replace the first.
    if (!test::fileNamesIgnoreCase()) {
        temp.write("eaw.ini", "lower");
        temp.write("EAW.INI", "upper");
        EXPECT_EQ(resolvedName(temp, "eaw.ini"), "eaw.ini");
        EXPECT_EQ(resolvedName(temp, "EAW.INI"), "EAW.INI");
        // Neither is exact: the first in case-insensitive order, ties in byte order.
        EXPECT_EQ(resolvedName(temp, "Eaw.Ini"), "EAW.INI");
    }
    // A name that matches an entry case-insensitively is never read as a short name.
    EXPECT_EQ(resolvedName(temp, "FLUGZE~1"), "flugze~1");
}

#ifndef _WIN32
TEST(FileResolution, NameWithBackslashStaysOneComponent)
{
    TempFolder temp;
    // A folder "x" with a file two levels up would let "x\..\..\evil"
    // climb out if the name were split.
    temp.makeFolder("store/x");
    temp.write("evil", "outside");
    temp.write("store/x\\..\\..\\evil", "inside");
    temp.write("store/a\\b.tpc", "one name");
    temp.write("store/a/b.tpc", "nested");

    EXPECT_EQ(resolvedName(temp, "store\\x\\..\\..\\evil"), "store/x\\..\\..\\evil");
    EXPECT_EQ(resolvedName(temp, "store\\a\\b.tpc"), "store/a\\b.tpc");
    EXPECT_EQ(resolvedName(temp, "store\\A\\B.TPC"), "store/a\\b.tpc");
    // '/' never belongs to a name.
    EXPECT_EQ(resolvedName(temp, "store\\a/b.tpc"), "store/a/b.tpc");
}
#endif

TEST(FolderIndex, FindsOneNameWithoutSplittingIt)
{
    TempFolder temp;
    temp.write("store/12.DAT", "x");
    temp.write("store/Sub/3.dat", "x");
    temp.write("store/Flugzeuge.dat", "x");
    temp.write("store/eaw.ini", "x");
    // On Windows this is the same file as eaw.ini (see below).
    temp.write("store/EAW.INI", "x");
    temp.write(".secret", "x");

    const FolderIndex index = FolderIndex::of(temp.text() + "\\STORE");
    ASSERT_TRUE(index.exists());
    // On Windows the folder keeps the spelling "STORE" it was found by.
    const auto found = [&](std::string_view name) -> std::optional<fs::path> {
        std::optional<fs::path> path = index.find(name);
        return path ? std::optional(test::storedSpelling(*path)) : std::nullopt;
    };
    EXPECT_EQ(found("12.dat"), temp.path() / "store" / "12.DAT");
    if (test::fileNamesIgnoreCase()) {
        // One file, which keeps the name it was created with.
        for (const char* name : {"eaw.ini", "EAW.INI", "Eaw.ini"}) {
            EXPECT_EQ(found(name), temp.path() / "store" / "eaw.ini") << name;
        }
    } else {
        EXPECT_EQ(found("eaw.ini"), temp.path() / "store" / "eaw.ini");
        EXPECT_EQ(found("EAW.INI"), temp.path() / "store" / "EAW.INI");
        EXPECT_EQ(found("Eaw.ini"), temp.path() / "store" / "EAW.INI");
    }
    EXPECT_EQ(found("FLUGZE~1.DAT"), temp.path() / "store" / "Flugzeuge.dat");
    EXPECT_FALSE(index.findIgnoringCase("FLUGZE~1.DAT"));
    EXPECT_EQ(found("sub"), temp.path() / "store" / "Sub");
    for (const char* name :
         {"13.dat", "Sub/3.dat", "Sub\\3.dat", "..", ".", "", "..\\.secret", "../.secret"}) {
        EXPECT_FALSE(index.find(name)) << name;
    }
}

TEST(FolderIndex, MarksOnlyVisibleFilesPlain)
{
    TempFolder temp;
    temp.write("a.dat", "x");
    temp.write(".hidden.dat", "x");
    temp.makeFolder("folder.dat");

    const FolderIndex index = FolderIndex::of(temp.text());
    ASSERT_EQ(index.entries().size(), 3u);
    for (const FolderIndex::Entry& entry : index.entries()) {
        EXPECT_EQ(entry.plainFile, entry.name == "a.dat") << entry.name;
    }
    EXPECT_FALSE(FolderIndex::of(temp.text() + "\\a.dat").exists());
    EXPECT_FALSE(FolderIndex::of(temp.text() + "\\missing").exists());
}

TEST(FolderIndex, FilesMatchingInCaseInsensitiveOrder)
{
    TempFolder temp;
    for (const char* name : {"b.tpc", "C.tpc", "a.TPC", ".d.tpc", "e.3dz"}) {
        temp.write(name, "");
    }
    temp.makeFolder("f.tpc");
    std::vector<std::string> expected = {"a.TPC", "b.tpc", "C.tpc"};
    if (!test::fileNamesIgnoreCase()) {
        // Names equal but for letter case: byte order between them.
        temp.write("B.tpc", "");
        expected = {"a.TPC", "B.tpc", "b.tpc", "C.tpc"};
    }
    EXPECT_EQ(FolderIndex::of(temp.text()).filesMatching("*.TPC"), expected);
}

TEST(FileResolution, SplitLastKeepsTheSeparatorWithTheFolder)
{
    EXPECT_EQ(splitLast("C:\\game\\Addons\\Flugze~1\\37_*.tpc").folder,
              "C:\\game\\Addons\\Flugze~1\\");
    EXPECT_EQ(splitLast("C:\\game\\Addons\\Flugze~1\\37_*.tpc").name, "37_*.tpc");
    EXPECT_EQ(splitLast("\\P109E*.tpc").folder, "\\");
    EXPECT_EQ(splitLast("P109E*.tpc").folder, "");
    EXPECT_EQ(splitLast("P109E*.tpc").name, "P109E*.tpc");
}

} // namespace
} // namespace ptl::platform
