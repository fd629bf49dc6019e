// SPDX-License-Identifier: GPL-3.0-or-later
// The manifests lie where anything may be written into them: a name that is
// no skin file is never acted on and told once, CR LF line ends read as LF,
// and a manifest that cannot be read (a list too large to be ours included)
// does not hide the files of its set and is told in the box.
#include "FolderSnapshot.h"
#include "GameFolderFixture.h"
#include "install/KeptSkins.h"
#include "install/SkinRestore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

// Drops each entry whose name starts with Paintloupe/Kept, so that snapshots can be compared on
// the rest of the game folder alone. Installing and restoring both change the kept sets, and an
// exact comparison with an earlier state would fail on them.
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

// Binary mode writes the line ends exactly as given, which the CR LF case depends on. The stream
// is a temporary, so the file is closed, with its content written out, before the next statement
// reads it.
void writeFile(const fs::path& file, const std::string& content)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

struct Case {
    const char* name;
    std::function<void(const fs::path& plane)> damage;
    RestoreChoice set;
    // What the box says besides (empty: no box).
    std::string box;
    // Files the set's lost manifest named as made, which therefore stay.
    std::vector<std::string> left = {};
};

// Lines added by hand where a list takes them: before its closing "end".
void append(const fs::path& file, const std::string& lines)
{
    std::string text = fileBytes(file);
    const std::string lineEnd = text.ends_with("\r\n") ? "\r\n" : "\n";
    const std::string closing = "end" + lineEnd;
    if (text.ends_with(closing)) {
        text.insert(text.size() - closing.size(), lines);
    } else {
        text += lines;
    }
    writeFile(file, text);
}

TEST(KeptTexts, DamagedManifestsNeverActOnForeignNamesAndHideNoFiles)
{
    const std::string ignoredBox = " are not skin files of the plane and were left alone:\neaw.ini";
    const std::string putBackFromFiles =
        "\nThe files of the set have been put back and the list written anew; files made since "
        "it was kept are not known and have been left where they are.";
    const Case cases[] = {
        {"eaw.ini in the original manifest",
         [](const fs::path& plane) { append(plane / "original/manifest.txt", "made eaw.ini\n"); },
         RestoreChoice::Original, ignoredBox},
        {"a manifest with the other line ends (CR LF for LF, LF for CR LF)",
         [](const fs::path& plane) {
             const std::string written = fileBytes(plane / "original/manifest.txt");
             const bool crlf = written.find('\r') != std::string::npos;
             std::string other;
             for (const char c : written) {
                 if (c != '\r') {
                     other += c == '\n' && !crlf ? std::string("\r\n") : std::string(1, c);
                 }
             }
             writeFile(plane / "original/manifest.txt", other);
         },
         RestoreChoice::Original, ""},
        {"a manifest over 4 MiB",
         [](const fs::path& plane) {
             append(plane / "original/manifest.txt", std::string(5 << 20, 'x') + "\n");
         },
         RestoreChoice::Original,
         "manifest.txt could not be read: it is larger than any list Paintloupe "
         "writes (4 MiB)" +
             putBackFromFiles,
         {"Cockpit.tpc"}},
        {"a damaged original manifest",
         [](const fs::path& plane) {
             writeFile(plane / "original/manifest.txt", "Paintloupe kept fi");
         },
         RestoreChoice::Original,
         "manifest.txt could not be read: it is not a list that Paintloupe wrote" +
             putBackFromFiles,
         {"Cockpit.tpc"}},
        {"no original manifest",
         [](const fs::path& plane) { fs::remove(plane / "original/manifest.txt"); },
         RestoreChoice::Original,
         putBackFromFiles,
         {"Cockpit.tpc"}},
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
        const FolderSnapshot after38 = gameFiles(f.snapshot());
        const fs::path plane = f.game / "Paintloupe/Kept/109E";
        c.damage(plane);

        const KeptSetsOfPlane sets = keptSetsOf(f.state, "109E");
        ASSERT_TRUE(sets.original) << "the set is not offered";
        const InstallOutcome outcome = restoreKeptSet(f.state, f.profile, "109E", c.set);

        EXPECT_EQ(fileBytes(f.game / "eaw.ini"), "[eaw]\n");
        ASSERT_FALSE(outcome.stopMessage) << *outcome.stopMessage;
        const std::string box = outcome.reportText();
        if (c.box.empty()) {
            EXPECT_EQ(box, "");
        } else {
            EXPECT_NE(box.find(c.box), std::string::npos) << box;
        }
        FolderSnapshot expected = c.set == RestoreChoice::Original ? before : after37;
        for (const std::string& name : c.left) {
            expected[name] = after38.at(name);
        }
        EXPECT_EQ(gameFiles(f.snapshot()), expected);
        // Whatever the restore wrote anew is a sound manifest again.
        if (c.set == RestoreChoice::Original) {
            const auto original = keptSetsOf(f.state, "109E").original;
            ASSERT_TRUE(original);
            EXPECT_FALSE(original->fromFiles);
            EXPECT_TRUE(original->ignored.empty());
        }
    }
}

// The next installation writes an original manifest that cannot be read
// anew from the set's files, and says so: a list too large to be ours
// included.
TEST(KeptTexts, TheNextInstallationRewritesAnUnreadableOriginalManifestAndSaysSo)
{
    GameFolderFixture f;
    f.state.programDir = platform::native::textFromPath(f.game / "Paintloupe");
    f.storeFile("37_P109E01.tpc", "skin 37 tpc 01");
    f.storeFile("38_P109E01.tpc", "skin 38 tpc 01");
    f.gameFile("P109E01.tpc", "own tpc 01");
    f.gameFile("P109E03.tpc", "own tpc 03");
    ASSERT_FALSE(f.install(37).stopMessage);
    const fs::path plane = f.game / "Paintloupe/Kept/109E";
    const auto keptNames = [&] {
        // A manifest that cannot be parsed gives an empty list, which then fails the comparison
        // with the expected names. They are sorted because the order in the manifest does not
        // matter here.
        const auto manifest = parseManifest(fileBytes(plane / "original/manifest.txt"));
        std::vector<std::string> names;
        if (manifest) {
            for (const KeptFile& file : manifest->kept) {
                names.push_back(file.name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> own{"P109E01.tpc", "P109E03.tpc"};
    // P109E03.tpc is kept although skin 37 brings no such file. The rebuilt list must therefore
    // name it too, not only what an installation replaced.
    ASSERT_EQ(keptNames(), own);

    // Both rounds share one game folder: the second damages the manifest that the first had
    // written anew, and installs skin 38 over itself.
    for (const auto& [damage, reason] :
         {std::pair<std::string, std::string>{"garbage\n",
                                              "it is not a list that Paintloupe wrote"},
          {std::string(5 << 20, 'x') + "\n",
           "it is larger than any list Paintloupe writes (4 MiB)"}}) {
        SCOPED_TRACE(reason);
        writeFile(plane / "original/manifest.txt", damage);
        const InstallOutcome outcome = f.install(38);
        ASSERT_FALSE(outcome.stopMessage) << *outcome.stopMessage;
        EXPECT_NE(outcome.reportText().find("manifest.txt could not be read: " + reason +
                                            "\nIt has been written anew from the files it keeps"),
                  std::string::npos)
            << outcome.reportText();
        EXPECT_EQ(keptNames(), own);
        // By now the game folder holds a skin's P109E01.tpc, so the player's own bytes here show
        // that the kept copy was not overwritten from there while the list was rebuilt.
        EXPECT_EQ(fileBytes(plane / "original/P109E01.tpc"), "own tpc 01");
        EXPECT_EQ(fileBytes(plane / "original/P109E03.tpc"), "own tpc 03");
    }
}

} // namespace
} // namespace ptl::test
