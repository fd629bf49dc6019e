// SPDX-License-Identifier: GPL-3.0-or-later
// Successful installations on real game folders: which files go, which come,
// under which names, compared over the whole game folder.
#include "GameFolderFixture.h"
#include "edition/Editions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

// The skin 37 of plane 109E with two .tpc files, one .3dz and one Load file,
// next to other skins and the files the game already holds.
void fillExample(GameFolderFixture& f)
{
    f.builder.descriptor(
        37, Descriptor::quotedLine("109E", "Yellow 7").withIgnored("a", "b").withLineFeeds());
    f.storeFile("37.jpg", "jpeg 37");
    f.storeFile("37_P109E01.tpc", "new tpc 01");
    f.storeFile("37_P109E02.tpc", "new tpc 02");
    f.storeFile("37_P109E.3dz", "new 3dz");
    f.storeFile("37_Load109E.dat", "new load");
    f.storeFile("38_P109E01.tpc", "skin 38 tpc");
    f.storeFile("38_vcg_109E.dat", "skin 38 vcg");

    f.gameFile("P109E01.tpc", "old tpc 01");
    f.gameFile("P109E03.tpc", "old tpc 03");
    f.gameFile("p109e.3DZ", "old 3dz");
    f.gameFile("VCG_109E.dat", "old vcg");
    f.gameFile("Load109E.dat", "old load");
    f.gameFile("Load190A.dat", "load of another plane");
    f.gameFile("P190A01.tpc", "another plane's tpc");
    f.gameFile("VCG_190A.dat", "another plane's vcg");
    f.gameFile("Paintloupe/PtL31.exe", "program");
}

bool leftNothingOfItsOwn(const FolderSnapshot& snapshot)
{
    for (const auto& [name, content] : snapshot) {
        if (name.find("paintloupe-undo") != std::string::npos ||
            name.find(".tmp") != std::string::npos) {
            return false;
        }
    }
    return true;
}

TEST(SkinInstaller, ExampleSkinReplacesThePlanesFilesInBothEditions)
{
    for (const EditionProfile* profile : {&currentEdition, &earlierEdition}) {
        SCOPED_TRACE(std::string(profile->windowCaption));
        GameFolderFixture f(*profile);
        fillExample(f);
        FolderSnapshot expected = f.snapshot();

        const InstallOutcome outcome = f.install(37);

        if (profile->deletesPlaneFilesFirst) {
            for (const char* gone : {"P109E03.tpc", "p109e.3DZ", "VCG_109E.dat", "Load190A.dat"}) {
                expected.erase(gone);
            }
            expected["Load109E.dat"] = "new load";
        } else {
            // Nothing is deleted: the other files stay, the Load file is not copied,
            // and P109E.3dz replaces p109e.3DZ whatever its letter case.
            expected.erase("p109e.3DZ");
        }
        expected["P109E01.tpc"] = "new tpc 01";
        expected["P109E02.tpc"] = "new tpc 02";
        expected["P109E.3dz"] = "new 3dz";

        EXPECT_TRUE(outcome.attempted);
        EXPECT_FALSE(outcome.stopMessage) << *outcome.stopMessage;
        EXPECT_EQ(outcome.reportText(), "");
        if (profile->deletesPlaneFilesFirst) {
            EXPECT_EQ(f.snapshot(), expected);
        } else {
            // p109e.3DZ was overwritten in place, where Windows keeps its letter case.
            EXPECT_EQ(withFoldedNames(f.snapshot()), withFoldedNames(expected));
            EXPECT_EQ(f.snapshot().size(), expected.size());
        }
    }
}

// One installation of skin 37 and the whole game folder afterwards: the
// folder before, less the files that go, plus the files that come.
struct InstallCase {
    const char* label;
    const EditionProfile& profile;
    bool startsFromExample = false;
    std::vector<std::pair<std::string, std::string>> storeFiles{};
    std::vector<std::pair<std::string, std::string>> gameFiles{};
    // Made read-only before the installation, with their content.
    std::vector<std::pair<std::string, std::string>> readOnly{};
    std::vector<std::string> gone{};
    std::vector<std::pair<std::string, std::string>> come{};
};

TEST(SkinInstaller, InstallationLeavesExactlyTheExpectedGameFolder)
{
    const InstallCase cases[] = {
        // A read-only file that no step touches keeps its flag.
        {.label = "read-only file outside the deletions stays as it is",
         .profile = currentEdition,
         .startsFromExample = true,
         .gameFiles = {{"Map109E.tpc", "read-only map"}},
         .readOnly = {{"Map109E.tpc", "read-only map"}},
         .gone = {"P109E03.tpc", "p109e.3DZ", "VCG_109E.dat", "Load190A.dat"},
         .come = {{"P109E01.tpc", "new tpc 01"},
                  {"P109E02.tpc", "new tpc 02"},
                  {"P109E.3dz", "new 3dz"},
                  {"Load109E.dat", "new load"}}},
        // A target that looks like a short name is a name of its own: it must
        // not take the place of the long-named file it would abbreviate.
        {.label = "target like a short name leaves the long-named file alone",
         .profile = earlierEdition,
         .storeFiles = {{"37_OTHERF~1.tpc", "new"}},
         .gameFiles = {{"OtherFile.tpc", "the game's own"}},
         .come = {{"OTHERF~1.tpc", "new"}}},
        {.label = "target name is everything after the first underscore",
         .profile = currentEdition,
         .storeFiles = {{"37_P109E_B.tpc", "b"},
                        {"37_P109E__x_.3dz", "x"},
                        {"37_vcg_109E_1.dat", "vcg"}},
         .come = {{"P109E_B.tpc", "b"}, {"P109E__x_.3dz", "x"}, {"vcg_109E_1.dat", "vcg"}}},
        {.label = "Load files of every plane go, only the first Load and vcg file comes",
         .profile = currentEdition,
         .storeFiles = {{"37_P109E01.tpc", "tpc"},
                        {"37_Load109E.dat", "first load"},
                        {"37_Load109E_b.dat", "second load"},
                        {"37_vcg_109E.dat", "first vcg"},
                        {"37_VCG_109E_2.dat", "second vcg"}},
         .gameFiles = {{"Load190A.dat", "190A"},
                       {"LOADSPIT.DAT", "spit"},
                       {"Load.dat", "bare"},
                       {"VCG_109E_old.dat", "old vcg"},
                       {"VCG_190A.dat", "other vcg"},
                       {"Loader.txt", "not a Load file"}},
         .gone = {"Load190A.dat", "LOADSPIT.DAT", "Load.dat", "VCG_109E_old.dat"},
         .come = {{"P109E01.tpc", "tpc"},
                  {"Load109E.dat", "first load"},
                  {"vcg_109E.dat", "first vcg"}}},
    };
    for (const InstallCase& c : cases) {
        SCOPED_TRACE(c.label);
        GameFolderFixture f(c.profile);
        if (c.startsFromExample) {
            fillExample(f);
        }
        for (const auto& [name, content] : c.storeFiles) {
            f.storeFile(name, content);
        }
        for (const auto& [name, content] : c.gameFiles) {
            f.gameFile(name, content);
        }
        for (const auto& [name, content] : c.readOnly) {
            makeReadOnly(f.game / name);
        }
        FolderSnapshot expected = f.snapshot();

        const InstallOutcome outcome = f.install(37);

        for (const std::string& name : c.gone) {
            expected.erase(name);
        }
        for (const auto& [name, content] : c.come) {
            expected[name] = content;
        }
        EXPECT_FALSE(outcome.stopMessage);
        EXPECT_EQ(outcome.reportText(), "");
        EXPECT_EQ(f.snapshot(), expected);
        for (const auto& [name, content] : c.readOnly) {
            EXPECT_EQ(expected.at(name), "[read-only]" + content);
        }
    }
}

TEST(SkinInstaller, PrefixOfSkin5DoesNotTakeTheFilesOfSkin55)
{
    GameFolderFixture f;
    f.storeFile("5_P109E01.tpc", "skin 5");
    f.storeFile("55_P109E01.tpc", "skin 55");
    f.storeFile("55_P109E.3dz", "skin 55 3dz");
    f.storeFile("55_Load109E.dat", "skin 55 load");
    FolderSnapshot expected = f.snapshot();

    EXPECT_FALSE(f.install(5).stopMessage);
    expected["P109E01.tpc"] = "skin 5";
    EXPECT_EQ(f.snapshot(), expected);

    EXPECT_FALSE(f.install(55).stopMessage);
    expected["P109E01.tpc"] = "skin 55";
    expected["P109E.3dz"] = "skin 55 3dz";
    expected["Load109E.dat"] = "skin 55 load";
    EXPECT_EQ(f.snapshot(), expected);
}

TEST(SkinInstaller, StoreLetterCaseIsKeptAndReplacesTheGameFileOfAnyCase)
{
    for (const EditionProfile* profile : {&currentEdition, &earlierEdition}) {
        SCOPED_TRACE(std::string(profile->windowCaption));
        GameFolderFixture f(*profile);
        f.storeFile("37_p109e01.TPC", "new lower");
        f.storeFile("37_cockpit.3DZ", "new cockpit");
        f.gameFile("P109E01.tpc", "old upper");
        f.gameFile("COCKPIT.3dz", "old cockpit");
        FolderSnapshot expected = f.snapshot();

        EXPECT_FALSE(f.install(37).stopMessage);

        expected.erase("P109E01.tpc");
        expected.erase("COCKPIT.3dz");
        expected["p109e01.TPC"] = "new lower";
        expected["cockpit.3DZ"] = "new cockpit";
        const FolderSnapshot after = f.snapshot();
        // Exactly one file of each name remains. The .tpc file takes the
        // store's letter case; COCKPIT.3dz is overwritten in place, where
        // Windows keeps the old letter case.
        EXPECT_EQ(withFoldedNames(after), withFoldedNames(expected));
        EXPECT_EQ(after.size(), expected.size());
        EXPECT_EQ(after.count("p109e01.TPC"), 1u);
    }
}

TEST(SkinInstaller, SkinWithOnlyTpcFilesCompletesSilentlyAndTwiceGivesTheSameFolder)
{
    GameFolderFixture f;
    fillExample(f);
    f.storeFile("40_P109E01.tpc", "skin 40");
    FolderSnapshot expected = f.snapshot();

    const InstallOutcome first = f.install(40);
    const FolderSnapshot afterFirst = f.snapshot();
    const InstallOutcome second = f.install(40);

    for (const char* gone :
         {"P109E03.tpc", "p109e.3DZ", "VCG_109E.dat", "Load109E.dat", "Load190A.dat"}) {
        expected.erase(gone);
    }
    expected["P109E01.tpc"] = "skin 40";
    EXPECT_FALSE(first.stopMessage);
    EXPECT_EQ(first.reportText(), "");
    EXPECT_EQ(afterFirst, expected);
    EXPECT_FALSE(second.stopMessage);
    EXPECT_EQ(second.reportText(), "");
    EXPECT_EQ(f.snapshot(), afterFirst);
}

TEST(SkinInstaller, ExampleInstalledTwiceGivesTheSameFolderAndLeavesNothingOfItsOwn)
{
    GameFolderFixture f;
    fillExample(f);
    f.install(37);
    const FolderSnapshot once = f.snapshot();
    f.install(37);
    EXPECT_EQ(f.snapshot(), once);
    EXPECT_TRUE(leftNothingOfItsOwn(once));
}

TEST(SkinInstaller, NoSelectedSkinTouchesNothing)
{
    GameFolderFixture f;
    fillExample(f);
    f.storeFile("0_P109E01.tpc", "a skin numbered 0 does not exist");
    const FolderSnapshot before = f.snapshot();

    const InstallOutcome outcome = f.install(0);

    EXPECT_FALSE(outcome.attempted);
    EXPECT_FALSE(outcome.stopMessage);
    EXPECT_EQ(f.snapshot(), before);
}

// A name with a backslash exists only on POSIX file systems, where the
// backslash is an ordinary character; the program's paths treat it as a
// separator, so such a name must not become a path.
#ifndef _WIN32
TEST(SkinInstaller, StoreNameThatIsNoPlainNameIsNeverWrittenOutsideTheGameFolder)
{
    GameFolderFixture f;
    f.storeFile("37_P109E01.tpc", "tpc");
    f.storeFile("37_..\\..\\escaped.3dz", "must stay in the store");
    FolderSnapshot expected = snapshotOf(f.root.path());

    const InstallOutcome outcome = f.install(37);

    expected["EAW/P109E01.tpc"] = "tpc";
    EXPECT_FALSE(outcome.stopMessage);
    EXPECT_EQ(snapshotOf(f.root.path()), expected);
    EXPECT_NE(outcome.reportText().find("37_..\\..\\escaped.3dz"), std::string::npos)
        << outcome.reportText();
}
#endif

} // namespace
} // namespace ptl::test
