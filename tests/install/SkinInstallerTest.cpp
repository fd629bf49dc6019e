// Successful installations on real game folders: which files go, which come,
// under which names, compared over the whole game folder.
#include "GameFolderFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

// The skin 37 of plane 109E with two .tpc files, one .3dz and one Load file,
// next to other skins and the files the game already holds.
void fillExample(GameFolderFixture& f)
{
    f.storeFile("37.dat", "\"a\",\"b\",\"Plane:    109E\",\"Name: Yellow 7\"\n");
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

TEST(SkinInstaller, ReadOnlyFileThatOnlyADeletionMatchesSurvives)
{
    GameFolderFixture f;
    fillExample(f);
    makeReadOnly(f.game / "P109E03.tpc");
    makeReadOnly(f.game / "Load190A.dat");
    FolderSnapshot expected = f.snapshot();

    const InstallOutcome outcome = f.install(37);

    for (const char* gone : {"p109e.3DZ", "VCG_109E.dat"}) {
        expected.erase(gone);
    }
    expected["P109E01.tpc"] = "new tpc 01";
    expected["P109E02.tpc"] = "new tpc 02";
    expected["P109E.3dz"] = "new 3dz";
    expected["Load109E.dat"] = "new load";
    EXPECT_FALSE(outcome.stopMessage);
    EXPECT_EQ(outcome.reportText(), "");
    EXPECT_EQ(f.snapshot(), expected);
    EXPECT_EQ(expected.at("P109E03.tpc"), "[read-only]old tpc 03");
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

// A target that looks like a short name is a name of its own: it must not
// take the place of the long-named file it would abbreviate.
TEST(SkinInstaller, TargetLikeAShortNameLeavesTheLongNamedFileAlone)
{
    GameFolderFixture f(earlierEdition);
    f.storeFile("37_OTHERF~1.tpc", "new");
    f.gameFile("OtherFile.tpc", "the game's own");
    FolderSnapshot expected = f.snapshot();

    EXPECT_FALSE(f.install(37).stopMessage);

    expected["OTHERF~1.tpc"] = "new";
    EXPECT_EQ(f.snapshot(), expected);
}

TEST(SkinInstaller, TargetNameIsEverythingAfterTheFirstUnderscore)
{
    GameFolderFixture f;
    f.storeFile("37_P109E_B.tpc", "b");
    f.storeFile("37_P109E__x_.3dz", "x");
    f.storeFile("37_vcg_109E_1.dat", "vcg");
    FolderSnapshot expected = f.snapshot();

    EXPECT_FALSE(f.install(37).stopMessage);

    expected["P109E_B.tpc"] = "b";
    expected["P109E__x_.3dz"] = "x";
    expected["vcg_109E_1.dat"] = "vcg";
    EXPECT_EQ(f.snapshot(), expected);
}

TEST(SkinInstaller, LoadFilesOfEveryPlaneGoAndOnlyTheFirstLoadAndVcgFileComes)
{
    GameFolderFixture f;
    f.storeFile("37_P109E01.tpc", "tpc");
    f.storeFile("37_Load109E.dat", "first load");
    f.storeFile("37_Load109E_b.dat", "second load");
    f.storeFile("37_vcg_109E.dat", "first vcg");
    f.storeFile("37_VCG_109E_2.dat", "second vcg");
    f.gameFile("Load190A.dat", "190A");
    f.gameFile("LOADSPIT.DAT", "spit");
    f.gameFile("Load.dat", "bare");
    f.gameFile("VCG_109E_old.dat", "old vcg");
    f.gameFile("VCG_190A.dat", "other vcg");
    f.gameFile("Loader.txt", "not a Load file");
    FolderSnapshot expected = f.snapshot();

    EXPECT_FALSE(f.install(37).stopMessage);

    for (const char* gone : {"Load190A.dat", "LOADSPIT.DAT", "Load.dat", "VCG_109E_old.dat"}) {
        expected.erase(gone);
    }
    expected["P109E01.tpc"] = "tpc";
    expected["Load109E.dat"] = "first load";
    expected["vcg_109E.dat"] = "first vcg";
    EXPECT_EQ(f.snapshot(), expected);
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
