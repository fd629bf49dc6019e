// SPDX-License-Identifier: GPL-3.0-or-later
// The plane's history as the program's own files that others can change: a
// damaged step or kept file is refused before any file changes, with a box
// that names it; the sets an earlier release kept become the history's
// oldest step, and nothing of them is lost.
#include "install/KeptHistory.h"
#include "FolderSnapshot.h"
#include "GameFolderFixture.h"
#include "gallery/RestoreMenu.h"
#include "install/KeptSpaceRule.h"
#include "install/Sha256.h"
#include "install/SkinRestore.h"
#include "platform/os/NativeFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& file, const std::string& content)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;
}

// A line added to a step's list where the program would write it: before
// its closing "end".
void addLine(const fs::path& list, const std::string& line)
{
    std::string text = fileBytes(list);
    const std::string lineEnd = text.ends_with("\r\n") ? "\r\n" : "\n";
    const std::string closing = "end" + lineEnd;
    ASSERT_TRUE(text.ends_with(closing)) << text;
    text.insert(text.size() - closing.size(), line + lineEnd);
    writeFile(list, text);
}

std::string pathText(const fs::path& path)
{
    return platform::native::textFromPath(fs::path(path).make_preferred());
}

struct HistoryFixture : GameFolderFixture {
    HistoryFixture()
    {
        state.programDir = platform::native::textFromPath(game / "Paintloupe");
        plane = game / "Paintloupe/Kept/109E";
        gameFile("P109E01.tpc", "own tpc 01");
        gameFile("Load109E.dat", "own load");
        gameFile("Load190A.dat", "the Fw 190A-8's load");
        storeFile("37_P109E01.tpc", "37 tpc 01");
        storeFile("37_P109E05.tpc", "37 tpc 05");
        storeFile("5_P109E01.tpc", "5 tpc 01");
    }
    InstallOutcome restore(RestoreChoice choice)
    {
        return restoreKeptSet(state, profile, "109E", choice);
    }
    fs::path plane;
};

TEST(KeptHistory, ADamagedStepOrKeptFileIsRefusedBeforeAnyFileChangesWithABoxThatNamesIt)
{
    struct Case {
        const char* name;
        RestoreChoice choice;
        std::function<void(const fs::path& plane)> damage;
        std::function<std::string(const fs::path& plane)> box;
        // After the damage: an installation that writes the set anew.
        bool installAfter = false;
    };
    const auto stepDamaged = [](const char* step, std::string why) {
        // The step's change is not known then: the box cannot name it.
        return [step, why](const fs::path& plane) {
            return "The latest change to the plane's skin was not undone.\nThe kept step " +
                   pathText(plane / step) + " is damaged: " + why + ".";
        };
    };
    const Case cases[] = {
        {"a step naming another plane's file", RestoreChoice::Undo,
         [](const fs::path& plane) { addLine(plane / "step-2/manifest.txt", "made Load190A.dat"); },
         stepDamaged("step-2", "its list names Load190A.dat, a file of the plane 190A")},
        {"a step that made another plane's .tpc file", RestoreChoice::Undo,
         [](const fs::path& plane) { addLine(plane / "step-2/manifest.txt", "made P190A01.tpc"); },
         stepDamaged("step-2", "its list names P190A01.tpc, a file of the plane 190A")},
        {"a step keeping another plane's .tpc file, with its hash", RestoreChoice::Undo,
         [](const fs::path& plane) {
             writeFile(plane / "step-2/p190a01.TPC", "the Fw 190A-8's tpc");
             addLine(plane / "step-2/manifest.txt",
                     "kept p190a01.TPC mode 644 sha256 " + sha256Of("the Fw 190A-8's tpc"));
         },
         stepDamaged("step-2", "its list names p190a01.TPC, a file of the plane 190A")},
        {"a step naming no skin file", RestoreChoice::Undo,
         [](const fs::path& plane) { addLine(plane / "step-2/manifest.txt", "made eaw.ini"); },
         stepDamaged("step-2", "its list names eaw.ini, which is no skin file")},
        {"a step naming a name outside the game folder", RestoreChoice::Undo,
         [](const fs::path& plane) {
             addLine(plane / "step-2/manifest.txt", "made ..%2F..%2FP109E01.tpc");
         },
         stepDamaged("step-2", "its list is not one that Paintloupe wrote")},
        {"a kept file whose bytes changed (wrong hash)", RestoreChoice::Undo,
         [](const fs::path& plane) { writeFile(plane / "step-2/P109E01.tpc", "37 tpc 0l"); },
         [](const fs::path& plane) {
             return "The installation of skin 5 was not undone.\nThe kept file " +
                    pathText(plane / "step-2/P109E01.tpc") +
                    " is damaged: its bytes are not those that were kept.";
         }},
        {"a missing kept file", RestoreChoice::Undo,
         [](const fs::path& plane) { fs::remove(plane / "step-2/P109E01.tpc"); },
         [](const fs::path& plane) {
             return "The installation of skin 5 was not undone.\nThe kept file " +
                    pathText(plane / "step-2/P109E01.tpc") + " is missing.";
         }},
        {"a step list cut at a line end", RestoreChoice::Undo,
         [](const fs::path& plane) {
             std::string text = fileBytes(plane / "step-2/manifest.txt");
             text.resize(text.rfind("end"));
             writeFile(plane / "step-2/manifest.txt", text);
         },
         stepDamaged("step-2", "its list was cut short")},
        {"a step list cut inside a line", RestoreChoice::Undo,
         [](const fs::path& plane) {
             std::string text = fileBytes(plane / "step-2/manifest.txt");
             text.resize(text.find("mode") + 2);
             writeFile(plane / "step-2/manifest.txt", text);
         },
         stepDamaged("step-2", "its list is not one that Paintloupe wrote")},
        {"a step without its list", RestoreChoice::Undo,
         [](const fs::path& plane) { fs::remove(plane / "step-2/manifest.txt"); },
         [](const fs::path& plane) {
             return "The latest change to the plane's skin was not undone.\nThe kept step " +
                    pathText(plane / "step-2") + " is damaged: its list " +
                    pathText(plane / "step-2/manifest.txt") + " cannot be read: ";
         }},
        {"an original set that made another plane's .tpc file", RestoreChoice::Original,
         [](const fs::path& plane) {
             addLine(plane / "original/manifest.txt", "made P190A01.tpc");
         },
         [](const fs::path& plane) {
             return "The plane's original skin was not put back.\nThe kept set " +
                    pathText(plane / "original") +
                    " is damaged: its list names P190A01.tpc, a file of the plane 190A.";
         }},
        {"a kept file of the original set whose bytes changed", RestoreChoice::Original,
         [](const fs::path& plane) { writeFile(plane / "original/P109E01.tpc", "own tpc 0l"); },
         [](const fs::path& plane) {
             return "The plane's original skin was not put back.\nThe kept file " +
                    pathText(plane / "original/P109E01.tpc") +
                    " is damaged: its bytes are not those that were kept.";
         }},
        {"the same, and the set written anew since", RestoreChoice::Original,
         [](const fs::path& plane) { writeFile(plane / "original/P109E01.tpc", "own tpc 0l"); },
         [](const fs::path& plane) {
             return "The plane's original skin was not put back.\nThe kept file " +
                    pathText(plane / "original/P109E01.tpc") +
                    " is damaged: its bytes are not those that were kept.";
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryFixture f;
        ASSERT_FALSE(f.install(37).stopMessage);
        ASSERT_FALSE(f.install(5).stopMessage);
        c.damage(f.plane);
        if (c.installAfter) {
            f.gameFile("P109E08.tpc", "own tpc 08");
            f.storeFile("38_P109E08.tpc", "38 tpc 08");
            f.storeFile("38_P109E01.tpc", "38 tpc 01");
            ASSERT_FALSE(f.install(38).stopMessage);
            ASSERT_NE(fileBytes(f.plane / "original/manifest.txt").find("P109E08.tpc"),
                      std::string::npos);
        }
        const FolderSnapshot before = f.snapshot();
        const KeptSetsOfPlane offered = keptSetsOf(f.state, "109E");
        ASSERT_TRUE(c.choice == RestoreChoice::Original ? offered.original.has_value()
                                                        : offered.undo.has_value())
            << "offered, so that choosing it can say what is wrong";

        const InstallOutcome outcome = f.restore(c.choice);

        ASSERT_TRUE(outcome.stopMessage);
        EXPECT_TRUE(outcome.stopMessage->starts_with(c.box(f.plane))) << *outcome.stopMessage;
        EXPECT_TRUE(outcome.stopMessage->ends_with("\nNothing has been changed."))
            << *outcome.stopMessage;
        EXPECT_EQ(f.snapshot(), before) << "a file changed";
    }
}

// An original set is the plane's own: one whose list names another plane's
// file (by hand, or by a release that kept it there) is refused as damaged
// and changes nothing; the next installation writes the list anew without
// that name, and the set is put back leaving the other plane's file alone.
TEST(KeptHistory, TheOriginalSetNeverActsOnAnotherPlanesFile)
{
    for (const char* line : {"made Load190A.dat", "kept Load190A.dat mode 644"}) {
        SCOPED_TRACE(line);
        HistoryFixture f;
        ASSERT_FALSE(f.install(37).stopMessage);
        f.gameFile("Load190A.dat", "the Fw 190A-8's load, made again by the player");
        writeFile(f.plane / "original/Load190A.dat", "a Load file that is not the Bf 109E-4's");
        addLine(f.plane / "original/manifest.txt", line);
        const FolderSnapshot before = f.snapshot();

        const InstallOutcome refused = f.restore(RestoreChoice::Original);

        ASSERT_TRUE(refused.stopMessage);
        EXPECT_EQ(*refused.stopMessage,
                  "The plane's original skin was not put back.\nThe kept set " +
                      pathText(f.plane / "original") +
                      " is damaged: its list names Load190A.dat, a file of the plane 190A.\n"
                      "Nothing has been changed.");
        EXPECT_EQ(f.snapshot(), before);

        ASSERT_FALSE(f.install(5).stopMessage);
        f.gameFile("Load190A.dat", "the Fw 190A-8's load, made again by the player");
        const InstallOutcome outcome = f.restore(RestoreChoice::Original);
        ASSERT_FALSE(outcome.stopMessage) << *outcome.stopMessage;
        EXPECT_EQ(fileBytes(f.game / "Load190A.dat"),
                  "the Fw 190A-8's load, made again by the player");
        EXPECT_EQ(fileBytes(f.game / "P109E01.tpc"), "own tpc 01");
    }
}

// Beyond the space the kept files may take, a change drops the oldest
// steps of its plane but the first, says which, and undo still walks what
// is left; the original can still be put back.
TEST(KeptHistory, TheSpaceRuleDropsTheOldestStepsButTheFirstAndSaysWhichSkins)
{
    HistoryFixture f;
    f.state.planeName = "Bf 109E-4";
    f.storeFile("38_P109E01.tpc", "38 tpc 01");
    f.storeFile("39_P109E01.tpc", "39 tpc 01");
    const FolderSnapshot before = f.snapshot();
    ASSERT_FALSE(f.install(37).stopMessage);
    ASSERT_FALSE(f.install(5).stopMessage);
    ASSERT_FALSE(f.install(38).stopMessage);
    const FolderSnapshot after38 = f.snapshot();
    ScopedKeptSpaceLimit limit(1);

    const InstallOutcome outcome = f.install(39);

    ASSERT_FALSE(outcome.stopMessage) << *outcome.stopMessage;
    EXPECT_EQ(outcome.reportText(),
              "The 2 oldest steps of the Bf 109E-4's history were dropped (skins 5 and 38), to "
              "keep Paintloupe's kept files under 1 GiB and 10 % of the free disk space; undo no "
              "longer reaches back that far, and the original skin can still be put back.");
    EXPECT_TRUE(fs::exists(f.plane / "step-1")) << "the first step stays";
    EXPECT_FALSE(fs::exists(f.plane / "step-2"));
    EXPECT_FALSE(fs::exists(f.plane / "step-3"));
    EXPECT_TRUE(fs::exists(f.plane / "step-4")) << "the step the change adds stays";
    // Undo walks what is left: skin 39's step puts back skin 38's files.
    ASSERT_FALSE(f.restore(RestoreChoice::Undo).stopMessage);
    FolderSnapshot game = f.snapshot();
    std::erase_if(game, [](const auto& e) { return e.first.starts_with("Paintloupe"); });
    FolderSnapshot expected = after38;
    std::erase_if(expected, [](const auto& e) { return e.first.starts_with("Paintloupe"); });
    EXPECT_EQ(game, expected);
    ASSERT_FALSE(f.restore(RestoreChoice::Original).stopMessage);
    game = f.snapshot();
    std::erase_if(game, [](const auto& e) {
        return e.first.starts_with("Paintloupe") || e.first == "Load190A.dat";
    });
    expected = before;
    std::erase_if(expected, [](const auto& e) {
        return e.first.starts_with("Paintloupe") || e.first == "Load190A.dat";
    });
    EXPECT_EQ(game, expected);
}

// Once the space rule dropped steps from the middle of the history, undo
// goes back to the gap and no further: the step before it would put back a
// state the plane never had. The menu and the box say so; the original can
// still be put back.
TEST(KeptHistory, UndoStopsAtStepsTheSpaceRuleDroppedAndSaysSo)
{
    HistoryFixture f;
    f.state.planeName = "Bf 109E-4";
    f.storeFile("38_P109E01.tpc", "38 tpc 01");
    f.storeFile("38_P109E06.tpc", "38 tpc 06, a name only skin 38 has");
    ASSERT_FALSE(f.install(37).stopMessage);
    ASSERT_FALSE(f.install(38).stopMessage);
    {
        ScopedKeptSpaceLimit limit(1);
        ASSERT_FALSE(f.install(5).stopMessage); // drops skin 38's step
    }
    ASSERT_FALSE(fs::exists(f.plane / "step-2"));
    const auto undoEntry = [&f] {
        return restoreMenuFor(keptSetsOf(f.state, "109E"), "Bf 109E-4", "109E")[1];
    };
    EXPECT_EQ(undoEntry().text, "Undo the installation of skin 5");
    ASSERT_FALSE(f.restore(RestoreChoice::Undo).stopMessage);
    EXPECT_EQ(fileBytes(f.game / "P109E01.tpc"), "38 tpc 01") << "skin 5's step is whole";

    EXPECT_EQ(undoEntry().text, "Undo: the older steps were dropped to save disk space");
    EXPECT_FALSE(undoEntry().enabled);
    const FolderSnapshot before = f.snapshot();
    const InstallOutcome refused = f.restore(RestoreChoice::Undo);
    ASSERT_TRUE(refused.stopMessage);
    EXPECT_EQ(*refused.stopMessage,
              "The installation of skin 37 was not undone.\nThe older steps of the plane's history "
              "were dropped to keep Paintloupe's kept files under 1 GiB and 10 % of the free disk "
              "space, so undo no longer reaches back that far; the original skin can still be put "
              "back.\nNothing has been changed.");
    EXPECT_EQ(f.snapshot(), before);
    ASSERT_FALSE(f.restore(RestoreChoice::Original).stopMessage);
    EXPECT_EQ(fileBytes(f.game / "P109E01.tpc"), "own tpc 01");
    EXPECT_FALSE(fs::exists(f.game / "P109E06.tpc")) << "made by the dropped step's skin";
}

// Bytes kept by many steps are stored once: every kept file with the same
// bytes as another is that file under a second name, and the space the
// rule counts is that of the bytes once.
TEST(KeptHistory, BytesKeptByManyStepsAreStoredOnce)
{
    HistoryFixture f;
    ASSERT_FALSE(f.install(37).stopMessage);
    for (int cycle = 0; cycle < 5; ++cycle) {
        ASSERT_FALSE(f.restore(RestoreChoice::Undo).stopMessage);
        ASSERT_FALSE(f.restore(RestoreChoice::Redo).stopMessage);
    }
    ASSERT_TRUE(fs::exists(f.plane / "step-11"));
    std::vector<fs::path> kept;
    std::uintmax_t once = 0;
    std::map<std::string, fs::path> byBytes;
    for (const auto& entry : fs::recursive_directory_iterator(f.game / "Paintloupe/Kept")) {
        if (entry.is_regular_file() && entry.path().filename() != "manifest.txt") {
            const std::string bytes = fileBytes(entry.path());
            const auto [first, isNew] = byBytes.emplace(bytes, entry.path());
            if (isNew) {
                once += bytes.size();
            } else {
                EXPECT_TRUE(fs::equivalent(first->second, entry.path()))
                    << entry.path() << " holds the bytes of " << first->second << " again";
            }
        } else if (entry.path().filename() == "manifest.txt") {
            once += fs::file_size(entry.path());
        }
    }
#ifndef _WIN32 // the Windows standard library counts one name for every file
    EXPECT_GE(fs::hard_link_count(f.plane / "step-11/P109E01.tpc"), 6u);
    EXPECT_EQ(bytesIn(f.game / "Paintloupe/Kept"), once);
#endif
}

// The sets the release before this one kept (the current list format, and
// the earlier one with made.txt) are the history's oldest step: undo walks
// back to it and redo forward again, and the sets stay as they were.
TEST(KeptHistory, SetsKeptBeforeTheUpdateBecomeTheFirstStepAndNothingOfThemIsLost)
{
    const struct {
        const char* name;
        const char* originalList;
        const char* previousList;
    } formats[] = {
        {"current list format",
         "Paintloupe kept files 2\nchange install 109E skin 37 12-22-2026\n"
         "kept P109E01.tpc mode 644\nmade P109E05.tpc\n",
         "Paintloupe kept files 2\r\nchange install 109E skin 5 12-23-2026\r\n"
         "kept P109E01.tpc mode 644\r\nmade P109E06.tpc\r\n"},
        {"earlier list format",
         "Paintloupe kept files 1\nkept P109E01.tpc skin 37 12-22-2026\n"
         "made P109E05.tpc skin 37 12-22-2026\n",
         "Paintloupe kept files 1\r\nkept P109E01.tpc skin 5 12-23-2026\r\n"
         "made P109E06.tpc skin 5 12-23-2026\r\n"},
    };
    for (const auto& format : formats) {
        SCOPED_TRACE(format.name);
        HistoryFixture f;
        // Skin 37 installed, then skin 5, by the release before this one.
        writeFile(f.plane / "original/P109E01.tpc", "own tpc 01");
        writeFile(f.plane / "original/manifest.txt", format.originalList);
        writeFile(f.plane / "previous/P109E01.tpc", "37 tpc 01");
        writeFile(f.plane / "previous/manifest.txt", format.previousList);
        f.gameFile("P109E01.tpc", "5 tpc 01");
        f.gameFile("P109E05.tpc", "37 tpc 05");
        f.gameFile("P109E06.tpc", "5 tpc 06");
        const auto gameFiles = [&f] {
            FolderSnapshot files = f.snapshot();
            // The Fw 190A-8's Load file goes with that plane's history.
            std::erase_if(files, [](const auto& e) {
                return e.first.starts_with("Paintloupe") || e.first == "Load190A.dat";
            });
            return files;
        };
        const FolderSnapshot keptBefore = snapshotOf(f.plane / "previous");
        const FolderSnapshot after5 = gameFiles();
        FolderSnapshot after37 = after5;
        after37["P109E01.tpc"] = "37 tpc 01";
        after37.erase("P109E06.tpc");

        ASSERT_FALSE(f.install(37).stopMessage);
        const FolderSnapshot again37 = gameFiles();
        const auto undoAndCheck = [&](RestoreChoice choice, const FolderSnapshot& expected) {
            const InstallOutcome outcome = f.restore(choice);
            ASSERT_TRUE(outcome.attempted);
            ASSERT_FALSE(outcome.stopMessage) << *outcome.stopMessage;
            EXPECT_EQ(gameFiles(), expected);
        };
        undoAndCheck(RestoreChoice::Undo, after5);
        ASSERT_TRUE(keptSetsOf(f.state, "109E").undo);
        EXPECT_EQ(keptSetsOf(f.state, "109E").undo->number, 0) << "the earlier release's set";
        undoAndCheck(RestoreChoice::Undo, after37);
        EXPECT_FALSE(keptSetsOf(f.state, "109E").undo);
        undoAndCheck(RestoreChoice::Redo, after5);
        undoAndCheck(RestoreChoice::Redo, again37);
        EXPECT_FALSE(keptSetsOf(f.state, "109E").redo);
        // The first change made the old set step 0, every file with its hash.
        EXPECT_FALSE(fs::exists(f.plane / "previous"));
        FolderSnapshot step0 = snapshotOf(f.plane / "step-0");
        const std::string list = step0.at("manifest.txt");
        EXPECT_NE(list.find("kept P109E01.tpc mode 644 sha256 " + sha256Of("37 tpc 01")),
                  std::string::npos)
            << list;
        EXPECT_NE(list.find("made P109E06.tpc"), std::string::npos) << list;
        step0.erase("manifest.txt");
        FolderSnapshot old = keptBefore;
        old.erase("manifest.txt");
        EXPECT_EQ(step0, old) << "a file of the old set was lost";
        EXPECT_EQ(fileBytes(f.plane / "original/manifest.txt")
                          .find("kept P109E01.tpc mode 644 sha256 " + sha256Of("own tpc 01")) !=
                      std::string::npos,
                  true)
            << "the original set knows its files by their hashes";
        ASSERT_FALSE(f.restore(RestoreChoice::Original).stopMessage);
        EXPECT_EQ(fileBytes(f.game / "P109E01.tpc"), "own tpc 01");
        EXPECT_FALSE(fs::exists(f.game / "P109E05.tpc"));
    }
}

// An earlier release's set that names another plane's file is a damaged
// step: undo refuses it, the next change leaves it as it is.
TEST(KeptHistory, AnEarlierReleasesSetNamingAnotherPlanesFileIsADamagedStep)
{
    HistoryFixture f;
    writeFile(f.plane / "previous/P190A01.tpc", "a Fw 190A-8 file");
    writeFile(f.plane / "previous/manifest.txt",
              "Paintloupe kept files 2\nchange install 109E skin 5 12-23-2026\n"
              "kept P190A01.tpc mode 644\n");
    f.gameFile("P190A01.tpc", "the Fw 190A-8's own tpc");
    const FolderSnapshot before = f.snapshot();

    const InstallOutcome refused = f.restore(RestoreChoice::Undo);

    ASSERT_TRUE(refused.stopMessage);
    EXPECT_EQ(*refused.stopMessage,
              "The latest change to the plane's skin was not undone.\nThe kept step " +
                  pathText(f.plane / "previous") +
                  " is damaged: its list names P190A01.tpc, a file of the plane 190A.\n"
                  "Nothing has been changed.");
    EXPECT_EQ(f.snapshot(), before);
    ASSERT_FALSE(f.install(37).stopMessage);
    EXPECT_EQ(fileBytes(f.plane / "previous/P190A01.tpc"), "a Fw 190A-8 file");
    EXPECT_FALSE(fs::exists(f.plane / "step-0")) << "a damaged set made a step";
    EXPECT_EQ(fileBytes(f.game / "P190A01.tpc"), "the Fw 190A-8's own tpc");
}

} // namespace
} // namespace ptl::test
