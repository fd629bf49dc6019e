// SPDX-License-Identifier: GPL-3.0-or-later
// What the kept sets do with single files out of the ordinary: a game file
// with the kept bytes but another mode, a game file of the kept name in
// another letter case, and a Load file whose name only begins like another
// plane's.
#include "GameFolderFixture.h"
#include "install/SkinRestore.h"
#include "support/PlatformRules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

unsigned modeOf(const fs::path& file)
{
    return static_cast<unsigned>(fs::status(file).permissions() & fs::perms::all);
}

void installFirst(GameFolderFixture& f)
{
    f.state.programDir = platform::native::textFromPath(f.game / "Paintloupe");
    f.storeFile("37_P109E01.tpc", "skin 37 tpc 01");
    ASSERT_FALSE(f.install(37).stopMessage);
}

// The player brings the plane's own bytes back by hand under another mode:
// putting the original back must still give the file its kept mode, so the
// file counts as already there only when bytes and the whole mode agree.
TEST(KeptFileCases, AFileWithTheKeptBytesButAnotherModeGetsTheKeptMode)
{
    if (onWindows()) {
        GTEST_SKIP() << "Windows keeps no permission bits but the read-only attribute";
    }
    for (const unsigned handMode : {0600u, 0640u, 0664u, 0666u, 0744u, 0755u, 0645u}) {
        SCOPED_TRACE("mode " + std::to_string(handMode));
        GameFolderFixture f;
        const fs::path file = f.gameFile("P109E01.tpc", "the plane's own tpc 01");
        fs::permissions(file, fs::perms(0644));
        installFirst(f);
        f.gameFile("P109E01.tpc", "the plane's own tpc 01");
        fs::permissions(file, fs::perms(handMode));

        const InstallOutcome outcome =
            restoreKeptSet(f.state, f.profile, "109E", RestoreChoice::Original);

        EXPECT_TRUE(outcome.attempted);
        EXPECT_FALSE(outcome.stopMessage) << *outcome.stopMessage;
        EXPECT_EQ(modeOf(file), 0644u);
        EXPECT_EQ(fileBytes(file), "the plane's own tpc 01");
    }
}

// The player renames the installed file to other letters: the kept file
// replaces it, where the file system keeps the two names apart, rather than
// coming back beside it.
TEST(KeptFileCases, AKeptFileReplacesTheGameFileOfItsNameInOtherLetters)
{
    if (fileNamesIgnoreCase()) {
        GTEST_SKIP() << "this file system cannot hold two names that differ only in letter case";
    }
    GameFolderFixture f;
    f.gameFile("P109E01.tpc", "the plane's own tpc 01");
    installFirst(f);
    fs::rename(f.game / "P109E01.tpc", f.game / "p109e01.TPC");

    const InstallOutcome outcome =
        restoreKeptSet(f.state, f.profile, "109E", RestoreChoice::Original);

    EXPECT_FALSE(outcome.stopMessage) << *outcome.stopMessage;
    EXPECT_EQ(fileBytes(f.game / "P109E01.tpc"), "the plane's own tpc 01");
    EXPECT_FALSE(fs::exists(f.game / "p109e01.TPC"));
}

// Load<code>.dat belongs to the plane <code>; a longer name that begins the
// same way is the changed plane's like every other file.
TEST(KeptFileCases, OnlyALoadFileOfExactlyLoadCodeDatBelongsToAnotherPlane)
{
    GameFolderFixture f;
    f.gameFile("Load190A.dat", "the Fw 190A-8's load");
    f.gameFile("Load190AB.dat", "a load file of no plane's code");
    f.gameFile("Load190A.dat.dat", "another");
    installFirst(f);

    const fs::path kept = f.game / "Paintloupe" / "Kept";
    EXPECT_EQ(fileBytes(kept / "190A/original/Load190A.dat"), "the Fw 190A-8's load");
    for (const char* name : {"Load190AB.dat", "Load190A.dat.dat"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::exists(kept / "109E/original" / name));
        EXPECT_FALSE(fs::exists(kept / "190A/original" / name));
        EXPECT_FALSE(fs::exists(kept / "190A/previous" / name));
    }
}

} // namespace
} // namespace ptl::test
