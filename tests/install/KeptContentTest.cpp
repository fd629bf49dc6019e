// SPDX-License-Identifier: GPL-3.0-or-later
// Kept bytes stored once in Kept/content, named by their SHA-256: every hash
// a set or step names has its content file there, which that set's or
// step's file is a second name of; no content file stays that nothing names.
#include "FolderSnapshot.h"
#include "GameFolderFixture.h"
#include "install/KeptSpaceRule.h"
#include "install/Sha256.h"
#include "install/SkinRestore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

void writeBytes(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Each hash the lists of the kept sets and steps name, with the files that
// hold its bytes there.
std::map<std::string, std::vector<fs::path>> hashesNamed(const fs::path& kept)
{
    std::map<std::string, std::vector<fs::path>> named;
    const std::regex line("kept (\\S+) mode [0-7]+ sha256 ([0-9a-f]{64})");
    for (const auto& entry : fs::recursive_directory_iterator(kept)) {
        if (entry.path().filename() != "manifest.txt") {
            continue;
        }
        const std::string text = fileBytes(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), line);
             it != std::sregex_iterator(); ++it) {
            named[(*it)[2]].push_back(entry.path().parent_path() / std::string((*it)[1]));
        }
    }
    return named;
}

// Every named hash has its sound content file, every kept file is a second
// name of it, and every content file is named.
void expectContentMatchesTheLists(const fs::path& kept)
{
    const auto named = hashesNamed(kept);
    ASSERT_FALSE(named.empty());
    std::set<std::string> there;
    for (const auto& entry : fs::directory_iterator(kept / "content")) {
        there.insert(entry.path().filename().string());
        EXPECT_TRUE(named.contains(entry.path().filename().string()))
            << entry.path() << " is named by no set or step";
    }
    for (const auto& [hash, files] : named) {
        const fs::path content = kept / "content" / hash;
        ASSERT_TRUE(there.contains(hash)) << "no content file for " << files.front();
        EXPECT_EQ(sha256Of(fileBytes(content)), hash);
        for (const fs::path& file : files) {
            EXPECT_TRUE(fs::equivalent(file, content)) << file << " is a copy of its own";
        }
    }
}

struct ContentFixture : GameFolderFixture {
    ContentFixture()
    {
        state.programDir = platform::native::textFromPath(game / "Paintloupe");
        state.planeName = "Bf 109E-4";
        gameFile("P109E01.tpc", "own tpc 01");
        gameFile("P109E02.tpc", "own tpc 02");
        gameFile("Load190A.dat", "the Fw 190A-8's load");
        for (const int skin : {37, 5, 38, 39}) {
            storeFile(std::to_string(skin) + "_P109E01.tpc", std::to_string(skin) + " tpc 01");
        }
        storeFile("37_P109E02.tpc", "37 tpc 02");
    }
    void restore(RestoreChoice choice)
    {
        const InstallOutcome outcome = restoreKeptSet(state, profile, "109E", choice);
        ASSERT_FALSE(outcome.stopMessage) << *outcome.stopMessage;
    }
    fs::path kept = game / "Paintloupe/Kept";
};

TEST(KeptContent, EveryKeptFileIsASecondNameOfTheContentFileOfItsHash)
{
    ContentFixture f;
    ASSERT_FALSE(f.install(37).stopMessage);
    ASSERT_FALSE(f.install(5).stopMessage);
    f.restore(RestoreChoice::Undo);
    f.restore(RestoreChoice::Redo);
    f.restore(RestoreChoice::Original);
    expectContentMatchesTheLists(f.kept);
    // Six different bytes were kept: own 01 and 02, 37's 01 and 02, 5's 01,
    // and the Fw 190A-8's Load file in that plane's history.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(f.kept / "content")) {
        ++files;
    }
    EXPECT_EQ(files, 6u);
}

// The space rule drops the content of the steps it drops once nothing names
// it, and keeps what a set or step left still names.
TEST(KeptContent, TheSpaceRuleDropsOnlyContentThatNoSetOrStepNamesAnyMore)
{
    ContentFixture f;
    ASSERT_FALSE(f.install(37).stopMessage);
    ASSERT_FALSE(f.install(5).stopMessage);
    ASSERT_FALSE(f.install(37).stopMessage);
    ASSERT_TRUE(fs::exists(f.kept / "content" / sha256Of("5 tpc 01")));
    ScopedKeptSpaceLimit limit(1);

    // Drops the steps of skins 5 and 37 (which kept 37's and 5's files).
    ASSERT_FALSE(f.install(38).stopMessage);

    EXPECT_FALSE(fs::exists(f.kept / "109E/step-2"));
    EXPECT_FALSE(fs::exists(f.kept / "109E/step-3"));
    EXPECT_FALSE(fs::exists(f.kept / "content" / sha256Of("5 tpc 01")))
        << "named only by the steps dropped";
    EXPECT_TRUE(fs::exists(f.kept / "content" / sha256Of("37 tpc 01")))
        << "named by the step the change adds too";
    EXPECT_TRUE(fs::exists(f.kept / "content" / sha256Of("own tpc 01"))) << "the original's";
    expectContentMatchesTheLists(f.kept);
}

// A content file gone or changed outside the program: the kept file that
// still holds the bytes serves, the next change writes the content anew
// from it; changed bytes are refused as damaged.
TEST(KeptContent, AContentFileGoneIsWrittenAgainFromTheKeptFileThatHoldsItsBytes)
{
    ContentFixture f;
    ASSERT_FALSE(f.install(37).stopMessage);
    ASSERT_FALSE(f.install(5).stopMessage);
    fs::remove(f.kept / "content" / sha256Of("37 tpc 01"));

    f.restore(RestoreChoice::Undo);
    EXPECT_EQ(fileBytes(f.game / "P109E01.tpc"), "37 tpc 01");
    // The redo keeps skin 37's bytes again.
    f.restore(RestoreChoice::Redo);

    expectContentMatchesTheLists(f.kept);

    // Bytes changed: refused before any file changes.
    writeBytes(f.kept / "content" / sha256Of("37 tpc 01"), "37 tpc 0l");
    const FolderSnapshot before = f.snapshot();
    const InstallOutcome outcome = restoreKeptSet(f.state, f.profile, "109E", RestoreChoice::Undo);
    ASSERT_TRUE(outcome.stopMessage);
    EXPECT_NE(outcome.stopMessage->find("is damaged: its bytes are not those that were kept."),
              std::string::npos)
        << *outcome.stopMessage;
    EXPECT_EQ(f.snapshot(), before);
}

} // namespace
} // namespace ptl::test
