// SPDX-License-Identifier: GPL-3.0-or-later
// The scenarios that the kill-point sweep and the power-cut replay both run:
// one game folder and skin store, each scenario a job over it (both
// editions, a .tpc copy that fails, no hard links, kept sets, restores).
#pragma once

#include "ChildProcess.h"
#include "FolderSnapshot.h"
#include "support/GameFolderBuilder.h"
#include "support/PlatformRules.h"
#include "support/TempFolder.h"

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace ptl::test::sweep {

namespace fs = std::filesystem;

// More than one copy buffer (64 KiB), so that kills fall inside a copy.
inline std::string largeContent(char seed)
{
    std::string text(150 * 1024, seed);
    for (std::size_t i = 0; i < text.size(); i += 97) {
        text[i] = static_cast<char>('a' + i % 26);
    }
    return text;
}

struct FileContent {
    std::string name;
    std::string content;
};

// Skin 37 with every kind of file over a plane that has all of its own:
// one replaced by a large file, letter-case twins (where the file system
// keeps them apart), a read-only file that no step touches, Load files of
// two planes, a file outside the deletion patterns that a copy replaces, and
// names with a blank and with a Windows-1252 byte. Returns the game folder.
inline fs::path makeGame(const TempFolder& root, const std::string& gameFolder,
                         bool tpcFailsAtTheEnd)
{
    const GameFolderBuilder game(root, gameFolder);
    game.gameFile("eaw.ini", "[eaw]\n");
    game.gameFile("Paintloupe/PtL31.exe", "program");
    game.descriptor(
        37, Descriptor::quotedLine("109E", "Yellow 7").withIgnored("a", "b").withLineFeeds());
    const FileContent skin37[] = {
        {"P109E01.tpc", largeContent('n')}, {"P109E02.tpc", "new tpc 02"},
        {"Cockpit.tpc", "new cockpit"},     {"P109E.3dz", "new 3dz"},
        {"Load109E.dat", "new load"},       {"vcg_109E.dat", "new vcg"},
    };
    for (const auto& [target, content] : skin37) {
        game.skinFile(37, target, content);
    }
    game.skinFile(38, "P109E01.tpc", "skin 38");
    // Only names the game folder lacks: its copies replace nothing.
    game.skinFile(39, "P109E05.tpc", "skin 39, a new name");
    // A stray file of the Fw 190A-8 that replaces that plane's own.
    game.skinFile(40, "P109E01.tpc", "skin 40");
    game.skinFile(40, "P190A01.tpc", "skin 40's stray Fw 190A-8 tpc");

    std::vector<FileContent> gameFiles = {
        {"P109E01.tpc", largeContent('o')},
        {"P109E02.tpc", "old tpc 02"},
        {"P109E03.tpc", "old tpc 03"},
        {"p109e.3DZ", "old 3dz, other case"},
        {"VCG_109E.dat", "old vcg"},
        {"Load109E.dat", "old load"},
        {"Load190A.dat", "other plane's load"},
        {"P190A01.tpc", "other plane's tpc"},
        {"Cockpit.tpc", "old cockpit"},
        {"P109E 06.tpc", "old tpc with a blank in its name"},
    };
    if (!onWindows()) {
        // A Windows-1252 name copied over to a Linux disk: bytes, not UTF-8.
        gameFiles.push_back({"P109E07\xE4.tpc", "old tpc with an a-umlaut"});
    }
    if (!fileNamesIgnoreCase()) {
        gameFiles.push_back({"p109e02.TPC", "old tpc 02, the twin"});
        gameFiles.push_back({"COCKPIT.TPC", "old cockpit, the twin"});
    }
    for (const auto& [name, content] : gameFiles) {
        game.gameFile(name, content);
    }
    makeReadOnly(game.gameFile("Map109E.tpc", "old read-only map, outside the deletions"));
    if (tpcFailsAtTheEnd) {
        // Listed last of the .tpc group; its copy fails on the read-only file.
        game.skinFile(37, "P109E09.tpc", "new tpc 09");
        makeReadOnly(game.gameFile("P109E09.tpc", "old read-only tpc 09"));
    }
    return game.game();
}

// Read-only fixtures first get their write permission back (Windows will
// not remove a read-only file).
inline void removeRun(const fs::path& folder)
{
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, error);
    }
    fs::remove_all(folder, error);
}

struct Scenario {
    const char* name;
    bool earlierEdition = false;
    bool tpcFailsAtTheEnd = false;
    bool withoutHardLinks = false;
    // The program folder keeps replaced files; these skins were installed
    // (to the end) before the job.
    bool keepsSets = false;
    std::vector<std::int16_t> installedBefore = {};
    ChildJob::Mode mode = ChildJob::Mode::Install;
    // Before the job, after those installations: the player changes a file
    // by hand, and the original set is put back.
    bool handChangeBefore = false;
    bool originalBefore = false;
    bool keepsNothing = false; // the question box's Yes
    // As on ntfs-3g: no one-step no-replace rename (and no hard links).
    bool withoutNoReplaceRename = false;
    std::int16_t skin = 37;
    // After those installations: undone once (the job's undo then walks
    // back a step that is not the latest), or the Fw 190A-8's Load file
    // made again by hand (the job's installation adds a step to that
    // plane's history).
    bool undoBefore = false;
    bool otherPlaneLoadBefore = false;
    bool tinyKeptSpace = false; // the job's change drops the steps it may
    // After those installations: Kept/content removed, as the release before
    // it left its sets (the job's change writes content from their files).
    bool contentFolderGone = false;
    // Before the job: sets as the release before the history kept them, an
    // original in the earlier list format with made.txt and a previous set
    // without hashes (the job's change makes them step 0 and hashes them).
    bool earlierReleaseSets = false;
};

inline const Scenario scenarios[] = {
    {"current edition, full plane", false, false, false},
    {"earlier edition", true, false, false},
    {"current edition, .tpc copy fails at the end", false, true, false},
    {"current edition, no hard links", false, false, true},
    {"current edition, first kept sets", false, false, false, true},
    {"current edition, previous set replaced", false, false, false, true, {38}},
    {"earlier edition, previous set replaced", true, false, false, true, {38}},
    {"current edition, .tpc copy fails, kept sets stay", false, true, false, true, {38}},
    {"putting back the previous set",
     false,
     false,
     false,
     true,
     {38, 37},
     ChildJob::Mode::RestorePrevious},
    {"putting back the original set",
     false,
     false,
     false,
     true,
     {37, 38},
     ChildJob::Mode::RestoreOriginal},
    {"earlier edition, putting back the original set",
     true,
     false,
     false,
     true,
     {37, 38},
     ChildJob::Mode::RestoreOriginal},
    {"putting back the original over a hand change, which it keeps",
     false,
     false,
     false,
     true,
     {37},
     ChildJob::Mode::RestoreOriginal,
     true},
    {"undoing putting back the original",
     false,
     false,
     false,
     true,
     {37, 38},
     ChildJob::Mode::RestorePrevious,
     true,
     true},
    {"installing without keeping, as after Yes",
     false,
     false,
     false,
     true,
     {38},
     ChildJob::Mode::Install,
     false,
     false,
     true},
    {"ntfs-3g: previous set replaced",
     false,
     false,
     true,
     true,
     {38},
     ChildJob::Mode::Install,
     false,
     false,
     false,
     true},
    {"ntfs-3g: putting back the previous set",
     false,
     false,
     true,
     true,
     {38, 37},
     ChildJob::Mode::RestorePrevious,
     false,
     false,
     false,
     true},
    // A skin whose copies replace nothing, so that no copy's flush follows
    // the deletions' moves before the end.
    {"current edition, only new names",
     false,
     false,
     false,
     false,
     {},
     ChildJob::Mode::Install,
     false,
     false,
     false,
     false,
     39},
    {"undoing a step that is not the latest",
     false,
     false,
     false,
     true,
     {38, 37},
     ChildJob::Mode::RestorePrevious,
     false,
     false,
     false,
     false,
     37,
     true},
    {"another plane gains a step in its history",
     false,
     false,
     false,
     true,
     {38},
     ChildJob::Mode::Install,
     false,
     false,
     false,
     false,
     37,
     false,
     true},
    {"the space rule drops a step",
     false,
     false,
     false,
     true,
     {38, 37},
     ChildJob::Mode::Install,
     false,
     false,
     false,
     false,
     38,
     false,
     false,
     true},
    {.name = "kept files without content files become content",
     .keepsSets = true,
     .installedBefore = {38, 37, 38},
     .contentFolderGone = true},
    {.name = "sets of the release before become step 0 with their hashes",
     .keepsSets = true,
     .earlierReleaseSets = true},
    {.name = "a stray file of another plane gains a step in that plane's history",
     .keepsSets = true,
     .installedBefore = {38},
     .skin = 40},
};

// How a test run names a scenario.
inline void PrintTo(const Scenario& scenario, std::ostream* out)
{
    *out << scenario.name;
}

inline ChildJob installJob(const Scenario& scenario, const fs::path& game)
{
    ChildJob job;
    job.earlierEdition = scenario.earlierEdition;
    job.withoutHardLinks = scenario.withoutHardLinks;
    job.keepsSets = scenario.keepsSets;
    job.keepsNothing = scenario.keepsNothing;
    job.withoutNoReplaceRename = scenario.withoutNoReplaceRename;
    job.tinyKeptSpace = scenario.tinyKeptSpace;
    job.mode = scenario.mode;
    job.skin = scenario.skin;
    job.game = game;
    return job;
}

// The game as the job finds it: made, and the earlier skins installed.
inline fs::path prepareGame(const Scenario& scenario, const TempFolder& root,
                            const std::string& gameFolder)
{
    const fs::path game = makeGame(root, gameFolder, scenario.tpcFailsAtTheEnd);
    for (const std::int16_t skin : scenario.installedBefore) {
        ChildJob earlier = installJob(scenario, game);
        earlier.mode = ChildJob::Mode::Install;
        earlier.skin = skin;
        earlier.withoutHardLinks = false;
        earlier.keepsNothing = false;
        runJob(earlier);
    }
    if (scenario.undoBefore) {
        ChildJob undo = installJob(scenario, game);
        undo.mode = ChildJob::Mode::RestorePrevious;
        undo.withoutHardLinks = false;
        runJob(undo);
    }
    if (scenario.earlierReleaseSets) {
        const GameFolderBuilder kept(root, gameFolder + "/Paintloupe/Kept/109E");
        kept.gameFile("original/P109E02.tpc", "the game's own tpc 02");
        kept.gameFile("original/manifest.txt",
                      "Paintloupe kept files 1\r\nkept P109E02.tpc skin 36 12-22-2026\r\n"
                      "made P109E04.tpc skin 36 12-22-2026\r\n");
        kept.gameFile("made.txt", "P109E08.tpc\r\n");
        kept.gameFile("previous/P109E02.tpc", "skin 35's tpc 02");
        kept.gameFile("previous/manifest.txt",
                      "Paintloupe kept files 2\nchange install 109E skin 36 12-23-2026\n"
                      "kept P109E02.tpc mode 644\nmade P109E04.tpc\n");
    }
    if (scenario.contentFolderGone) {
        fs::remove_all(game / "Paintloupe/Kept/content");
    }
    if (scenario.otherPlaneLoadBefore) {
        GameFolderBuilder(root, gameFolder).gameFile("Load190A.dat", "the Fw 190A-8's load again");
    }
    if (scenario.handChangeBefore) {
        GameFolderBuilder(root, gameFolder).gameFile("P109E01.tpc", "the player's own repaint");
    }
    if (scenario.originalBefore) {
        ChildJob putBack = installJob(scenario, game);
        putBack.mode = ChildJob::Mode::RestoreOriginal;
        putBack.withoutHardLinks = false;
        runJob(putBack);
    }
    return game;
}

// The test's name for a scenario: its words run together, each capitalised
// ("current edition, full plane" becomes CurrentEditionFullPlane).
inline std::string scenarioTestName(const Scenario& scenario)
{
    std::string name;
    bool wordStart = true;
    for (const char c : std::string_view(scenario.name)) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return name;
}

inline std::vector<const Scenario*> allScenarios()
{
    std::vector<const Scenario*> all;
    for (const Scenario& scenario : scenarios) {
        all.push_back(&scenario);
    }
    return all;
}

} // namespace ptl::test::sweep
