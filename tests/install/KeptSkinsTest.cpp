// The files installations replace are kept per plane in the program's
// folder, and putting them back gives the game folder exactly as it was:
// names, letter case, bytes and read-only flags, in both editions.
#include "install/KeptSkins.h"
#include "FolderSnapshot.h"
#include "GameFolderFixture.h"
#include "install/SkinRestore.h"
#include "platform/FaultInjection.h"
#include "platform/NativeFiles.h"
#include "support/PlatformRules.h"

#include <gtest/gtest.h>

#include <string>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view keptPrefix = "Paintloupe/Kept";

// The game folder without the kept sets.
FolderSnapshot gameFiles(const FolderSnapshot& snapshot)
{
    FolderSnapshot files;
    for (const auto& [name, content] : snapshot) {
        if (!name.starts_with(keptPrefix)) {
            files[name] = content;
        }
    }
    return files;
}

// The game folder's own files (not the store, not the program's folder)
// that are gone or hold other bytes in `after`: what an installation
// deleted or overwrote, which its kept set must hold.
FolderSnapshot replacedFiles(const FolderSnapshot& before, const FolderSnapshot& after)
{
    FolderSnapshot replaced;
    for (const auto& [name, content] : before) {
        if (name.find('/') != std::string::npos || name.ends_with("/")) {
            continue;
        }
        const auto later = after.find(name);
        if (later == after.end() || later->second != content) {
            replaced[name] = content;
        }
    }
    return replaced;
}

FolderSnapshot setFiles(const fs::path& folder)
{
    FolderSnapshot files = snapshotOf(folder);
    files.erase(std::string(manifestFileName));
    return files;
}

struct KeptFixture : GameFolderFixture {
    explicit KeptFixture(const EditionProfile& edition) : GameFolderFixture(edition)
    {
        state.programDir = platform::native::textFromPath(game / "Paintloupe");
        planeFolder = game / "Paintloupe/Kept/109E";

        gameFile("P109E01.tpc", "own tpc 01");
        gameFile("P109E02.tpc", "own tpc 02");
        gameFile("p109e.3DZ", "own 3dz");
        gameFile("Load109E.dat", "own load");
        gameFile("Load190A.dat", "other plane's load");
        gameFile("VCG_109E.dat", "own vcg");
        gameFile("Cockpit.tpc", "own cockpit");
        makeReadOnly(gameFile("P109E04.tpc", "own read-only tpc 04"));
        if (!fileNamesIgnoreCase()) {
            gameFile("p109e02.TPC", "own tpc 02, the twin");
        }

        storeFile("37_P109E01.tpc", "37 tpc 01");
        storeFile("37_P109E02.tpc", "37 tpc 02");
        storeFile("37_P109E05.tpc", "37 tpc 05, a new name");
        storeFile("37_Cockpit.tpc", "37 cockpit");
        storeFile("37_P109E.3dz", "37 3dz");
        storeFile("37_Load109E.dat", "37 load");
        storeFile("37_vcg_109E.dat", "37 vcg");

        storeFile("5_P109E01.tpc", "5 tpc 01");
        storeFile("5_P109E06.tpc", "5 tpc 06, a new name");
        storeFile("5_Gunsight.tpc", "5 gunsight, outside the deletions");
        storeFile("5_P109E.3dz", "5 3dz");
    }

    InstallOutcome restore(KeptSet set)
    {
        return restoreKeptSet(state, profile, state.planeCode, set);
    }
    KeptSetsOfPlane sets() const { return keptSetsOf(state, state.planeCode); }

    fs::path planeFolder;
};

const EditionProfile* const editions[] = {&currentEdition, &earlierEdition};

TEST(KeptSkins, TwoInstallationsKeepThePlanesOwnFilesAndTheFirstSkinsAndBothComeBack)
{
    for (const EditionProfile* edition : editions) {
        SCOPED_TRACE(edition->messageTitle);
        KeptFixture f(*edition);
        const FolderSnapshot before = gameFiles(f.snapshot());
        EXPECT_FALSE(f.sets().original);
        EXPECT_FALSE(f.sets().previous);

        ASSERT_FALSE(f.install(37).stopMessage);
        const FolderSnapshot after37 = gameFiles(f.snapshot());
        const FolderSnapshot ownFiles = replacedFiles(before, after37);
        ASSERT_FALSE(ownFiles.empty());
        EXPECT_FALSE(ownFiles.contains("P109E04.tpc")) << "a read-only file is never replaced";
        EXPECT_EQ(setFiles(f.planeFolder / "original"), ownFiles);
        EXPECT_EQ(setFiles(f.planeFolder / "previous"), ownFiles);
        ASSERT_TRUE(f.sets().original);
        EXPECT_EQ(f.sets().original->skin, 37);
        EXPECT_EQ(f.sets().previous->skin, 37);

        ASSERT_FALSE(f.install(5).stopMessage);
        const FolderSnapshot after5 = gameFiles(f.snapshot());
        EXPECT_EQ(setFiles(f.planeFolder / "original"), ownFiles) << "never replaced afterwards";
        EXPECT_EQ(setFiles(f.planeFolder / "previous"), replacedFiles(after37, after5));
        EXPECT_EQ(f.sets().previous->skin, 5);
        EXPECT_EQ(f.sets().original->skin, 37);

        // Putting back the previous set undoes skin 5, and only once.
        const InstallOutcome undone = f.restore(KeptSet::Previous);
        EXPECT_TRUE(undone.attempted);
        EXPECT_FALSE(undone.stopMessage) << *undone.stopMessage;
        EXPECT_EQ(undone.reportText(), "");
        EXPECT_EQ(gameFiles(f.snapshot()), after37);
        EXPECT_FALSE(f.sets().previous);
        EXPECT_FALSE(f.restore(KeptSet::Previous).attempted);

        // Skin 5 again, then the original: exactly as before the first.
        ASSERT_FALSE(f.install(5).stopMessage);
        const InstallOutcome original = f.restore(KeptSet::Original);
        EXPECT_FALSE(original.stopMessage) << *original.stopMessage;
        EXPECT_EQ(gameFiles(f.snapshot()), before);
        EXPECT_FALSE(f.sets().previous);
        ASSERT_TRUE(f.sets().original) << "the original set stays for another time";

        // And again after a new installation: the set is not used up.
        ASSERT_FALSE(f.install(37).stopMessage);
        EXPECT_EQ(gameFiles(f.snapshot()), after37);
        EXPECT_EQ(setFiles(f.planeFolder / "original"), ownFiles);
        ASSERT_FALSE(f.restore(KeptSet::Original).stopMessage);
        EXPECT_EQ(gameFiles(f.snapshot()), before);
        EXPECT_FALSE(fs::exists(f.game / ".paintloupe-undo"));
    }
}

TEST(KeptSkins, TheManifestNamesEachFileWithTheSkinAndTheDay)
{
    KeptFixture f(currentEdition);
    ASSERT_FALSE(f.install(37).stopMessage);
    const std::string manifest = fileBytes(f.planeFolder / "previous/manifest.txt");
    EXPECT_TRUE(manifest.starts_with("Paintloupe kept files 1\n")) << manifest;
    EXPECT_NE(manifest.find("kept P109E01.tpc skin 37 "), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("made P109E05.tpc skin 37 "), std::string::npos) << manifest;

    const auto parsed = parseManifest(manifest);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->skin, 37);
    EXPECT_EQ(parsed->date.size(), 10u);
    EXPECT_EQ(parseManifest(manifestText(*parsed)), parsed);

    // Written by hand or cut short: not a set that may be put back.
    for (const std::string& damaged :
         {std::string("Paintloupe kept files 1\nkept ..%2Fx.tpc skin 37 12-22-2026\n"),
          std::string("Paintloupe kept files 1\nkept P109E01.tpc skin 37 12-22-2026"),
          std::string("Paintloupe kept files 1\nkept a b skin 37 12-22-2026\n"),
          std::string("kept P109E01.tpc skin 37 12-22-2026\n")}) {
        EXPECT_FALSE(parseManifest(damaged)) << damaged;
    }
    // A plain name that is no skin file is set aside, never acted on.
    const auto foreign = parseManifest("Paintloupe kept files 1\r\nkept manifest.txt skin 37 "
                                       "12-22-2026\r\nkept eaw.ini skin 37 12-22-2026\n");
    ASSERT_TRUE(foreign);
    EXPECT_TRUE(foreign->kept.empty());
    EXPECT_EQ(foreign->ignored, (std::vector<std::string>{"manifest.txt", "eaw.ini"}));
    // A set whose file went missing is not offered.
    fs::remove(f.planeFolder / "previous/P109E01.tpc");
    EXPECT_FALSE(f.sets().previous);
}

TEST(KeptSkins, APlaneWithoutFilesOfItsOwnGetsAnEmptyOriginalThatRemovesTheSkin)
{
    GameFolderFixture f;
    f.state.programDir = platform::native::textFromPath(f.game / "Paintloupe");
    f.storeFile("37_P109E01.tpc", "37 tpc 01");
    f.storeFile("37_Cockpit.tpc", "37 cockpit");
    const FolderSnapshot before = gameFiles(f.snapshot());
    ASSERT_FALSE(f.install(37).stopMessage);
    const auto sets = keptSetsOf(f.state, "109E");
    ASSERT_TRUE(sets.original);
    EXPECT_TRUE(sets.original->kept.empty());
    ASSERT_FALSE(restoreKeptSet(f.state, f.profile, "109E", KeptSet::Original).stopMessage);
    EXPECT_EQ(gameFiles(f.snapshot()), before);
}

TEST(KeptSkins, AFailedRestoreLeavesTheGameFolderAndTheSetsAsTheyWere)
{
    KeptFixture f(currentEdition);
    ASSERT_FALSE(f.install(37).stopMessage);
    ASSERT_FALSE(f.install(5).stopMessage);
    const FolderSnapshot before = f.snapshot();
    {
        platform::ScopedFaults faults;
        faults.arm(platform::FaultPoint::Write, ".ptl-*.tmp", makeFailure(failure::diskFull));
        const InstallOutcome outcome = f.restore(KeptSet::Previous);
        ASSERT_TRUE(outcome.stopMessage);
        EXPECT_TRUE(
            outcome.stopMessage->starts_with("The installation of skin 5 was not undone.\n"))
            << *outcome.stopMessage;
        EXPECT_TRUE(outcome.stopMessage->ends_with("\nThe game folder is as it was before."))
            << *outcome.stopMessage;
    }
    EXPECT_EQ(f.snapshot(), before);

    // Keeping that fails stops the installation: nothing is lost for good.
    {
        platform::ScopedFaults faults;
        faults.arm(platform::FaultPoint::Write, "manifest.txt", makeFailure(failure::diskFull));
        const InstallOutcome outcome = f.install(37);
        ASSERT_TRUE(outcome.stopMessage);
        EXPECT_NE(outcome.stopMessage->find("could not be kept in"), std::string::npos)
            << *outcome.stopMessage;
    }
    EXPECT_EQ(f.snapshot(), before);
}

TEST(KeptSkins, WithoutAProgramFolderInTheGameFolderNothingIsKept)
{
    KeptFixture f(currentEdition);
    f.state.programDir.clear();
    ASSERT_FALSE(f.install(37).stopMessage);
    EXPECT_FALSE(fs::exists(f.game / "Paintloupe/Kept"));
    EXPECT_FALSE(f.sets().original);
    EXPECT_FALSE(keptPlaneFolder(f.game, "../x"));
    EXPECT_FALSE(keptPlaneFolder(f.game, "a\\b"));
    EXPECT_FALSE(keptPlaneFolder(f.game, ".."));
}

} // namespace
} // namespace ptl::test
