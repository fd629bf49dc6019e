// made.txt and the manifests lie where anything may be written into them: a
// name that is no skin file is never acted on and told once, CR LF line ends
// read as LF, a list too large to be ours fails with a box, and a manifest
// that cannot be read does not hide the files of its set.
#include "FolderSnapshot.h"
#include "GameFolderFixture.h"
#include "install/KeptSkins.h"
#include "install/SkinRestore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

FolderSnapshot gameFiles(const FolderSnapshot& snapshot)
{
    FolderSnapshot files;
    for (const auto& [name, content] : snapshot) {
        if (!name.starts_with("Paintloupe/Kept")) {
            files[name] = content;
        }
    }
    return files;
}

void writeFile(const fs::path& file, const std::string& content)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

struct Case {
    const char* name;
    std::function<void(const fs::path& plane)> damage;
    KeptSet set;
    // What the box says besides (empty: no box), and whether the restore
    // goes through.
    std::string box;
    bool restores = true;
};

TEST(KeptTexts, DamagedListsAndManifestsNeverActOnForeignNamesAndHideNoFiles)
{
    const std::string ignoredBox = " are not skin files of the plane and were left alone:\neaw.ini";
    const Case cases[] = {
        {"eaw.ini in made.txt",
         [](const fs::path& plane) {
             std::ofstream(plane / "made.txt", std::ios::binary | std::ios::app) << "eaw.ini\n";
         },
         KeptSet::Original, ignoredBox},
        {"made.txt with CR LF",
         [](const fs::path& plane) {
             writeFile(plane / "made.txt", "P109E03.tpc\r\nCockpit.tpc\r\n");
         },
         KeptSet::Original, ""},
        {"made.txt over 4 MiB",
         [](const fs::path& plane) {
             writeFile(plane / "made.txt", std::string(5 << 20, 'x') + "\n");
         },
         KeptSet::Original,
         "made.txt cannot be read: it is larger than any list Paintloupe "
         "writes (4 MiB)\nNothing has been changed.",
         false},
        {"eaw.ini in the previous manifest",
         [](const fs::path& plane) {
             std::ofstream(plane / "previous/manifest.txt", std::ios::binary | std::ios::app)
                 << "made eaw.ini skin 38 12-22-2026\nkept eaw.ini skin 38 12-22-2026\n";
         },
         KeptSet::Previous, ignoredBox + "\neaw.ini"},
        {"a damaged original manifest",
         [](const fs::path& plane) {
             writeFile(plane / "original/manifest.txt", "Paintloupe kept fi");
         },
         KeptSet::Original, ""},
        {"no original manifest",
         [](const fs::path& plane) { fs::remove(plane / "original/manifest.txt"); },
         KeptSet::Original, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFolderFixture f;
        f.state.programDir = platform::native::textFromPath(f.game / "Paintloupe");
        f.storeFile("37_P109E01.tpc", "skin 37 tpc 01");
        f.storeFile("37_P109E03.tpc", "skin 37 tpc 03");
        f.storeFile("37_Cockpit.tpc", "skin 37 cockpit");
        f.storeFile("38_P109E01.tpc", "skin 38 tpc 01");
        f.gameFile("P109E01.tpc", "own tpc 01");
        const FolderSnapshot before = gameFiles(f.snapshot());
        ASSERT_FALSE(f.install(37).stopMessage);
        const FolderSnapshot after37 = gameFiles(f.snapshot());
        ASSERT_FALSE(f.install(38).stopMessage);
        const fs::path plane = f.game / "Paintloupe/Kept/109E";
        c.damage(plane);
        const FolderSnapshot damaged = f.snapshot();

        const KeptSetsOfPlane sets = keptSetsOf(f.state, "109E");
        ASSERT_TRUE(c.set == KeptSet::Original ? sets.original : sets.previous)
            << "the set is not offered";
        const InstallOutcome outcome = restoreKeptSet(f.state, f.profile, "109E", c.set);

        EXPECT_EQ(fileBytes(f.game / "eaw.ini"), "[eaw]\n");
        const std::string box = outcome.stopMessage.value_or(outcome.reportText());
        if (c.box.empty()) {
            EXPECT_EQ(box, "");
        } else {
            EXPECT_NE(box.find(c.box), std::string::npos) << box;
        }
        if (!c.restores) {
            EXPECT_EQ(f.snapshot(), damaged);
            continue;
        }
        EXPECT_FALSE(outcome.stopMessage);
        EXPECT_EQ(gameFiles(f.snapshot()), c.set == KeptSet::Original ? before : after37);
    }
}

// The next installation writes the damaged manifest anew; a made list too
// large to be ours stops it before anything is lost from the list.
TEST(KeptTexts, TheNextInstallationRewritesADamagedOriginalManifestAndStopsAtAHugeMadeList)
{
    GameFolderFixture f;
    f.state.programDir = platform::native::textFromPath(f.game / "Paintloupe");
    f.storeFile("37_P109E01.tpc", "skin 37 tpc 01");
    f.storeFile("38_P109E01.tpc", "skin 38 tpc 01");
    f.gameFile("P109E01.tpc", "own tpc 01");
    f.gameFile("P109E03.tpc", "own tpc 03");
    ASSERT_FALSE(f.install(37).stopMessage);
    const fs::path plane = f.game / "Paintloupe/Kept/109E";
    writeFile(plane / "original/manifest.txt", "garbage\n");

    ASSERT_FALSE(f.install(38).stopMessage);
    const auto manifest = parseManifest(fileBytes(plane / "original/manifest.txt"));
    ASSERT_TRUE(manifest);
    std::vector<std::string> kept = manifest->kept;
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"P109E01.tpc", "P109E03.tpc"}));
    EXPECT_EQ(fileBytes(plane / "original/P109E01.tpc"), "own tpc 01");

    writeFile(plane / "made.txt", std::string(5 << 20, 'x') + "\n");
    const FolderSnapshot before = f.snapshot();
    const InstallOutcome outcome = f.install(37);
    ASSERT_TRUE(outcome.stopMessage);
    EXPECT_NE(outcome.stopMessage->find("it is larger than any list Paintloupe writes"),
              std::string::npos)
        << *outcome.stopMessage;
    EXPECT_EQ(f.snapshot(), before);
}

} // namespace
} // namespace ptl::test
