// SPDX-License-Identifier: GPL-3.0-or-later
// The files installations replace are kept per plane in the program's
// folder, and putting them back gives the game folder exactly as it was:
// names, letter case, bytes and read-only flags, in both editions.
#include "FolderSnapshot.h"
#include "GameFolderFixture.h"
#include "edition/Editions.h"
#include "install/KeptPlaneParts.h"
#include "install/SkinRestore.h"
#include "platform/os/FaultInjection.h"
#include "platform/os/NativeFiles.h"
#include "platform/text/PeoplesText.h"
#include "support/PlatformRules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

bool runsAsRoot()
{
#ifdef _WIN32
    // Only the POSIX branch matters: root passes over permission bits, so a test that takes away
    // write permission would prove nothing there.
    return false;
#else
    return ::geteuid() == 0;
#endif
}

// Has no slash at the end, so that it matches the folder's own entry in a snapshot as well as what
// lies below it.
constexpr std::string_view keptPrefix = "Paintloupe/Kept";

// The game folder without the kept sets.
FolderSnapshot gameFiles(const FolderSnapshot& snapshot)
{
    FolderSnapshot files;
    for (const auto& [name, content] : snapshot) {
        // The sets change with each installation and restore, so a snapshot that held them could
        // not equal the one from before.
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
        // A slash anywhere marks a folder or a file inside one. Only files directly in the game
        // folder are looked at.
        if (name.find('/') != std::string::npos || name.ends_with("/")) {
            continue;
        }
        const auto later = after.find(name);
        // The old bytes are returned, not the new ones. If "own tpc 01" became "37 tpc 01", the
        // result holds "own tpc 01". A file that only `after` has does not appear, since it
        // replaced nothing.
        if (later == after.end() || later->second != content) {
            replaced[name] = content;
        }
    }
    return replaced;
}

FolderSnapshot setFiles(const fs::path& folder)
{
    FolderSnapshot files = snapshotOf(folder);
    // The manifest describes the set and is no game file, so it would spoil a comparison with the
    // replaced files.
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
        makeReadOnly(gameFile("Map109E.tpc", "own read-only map, outside the deletions"));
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

    InstallOutcome restore(RestoreChoice choice)
    {
        return restoreKeptSet(state, profile, state.planeCode, choice);
    }
    KeptSetsOfPlane sets() const { return keptSetsOf(state, state.planeCode); }

    fs::path planeFolder;
};

// Pointers, so that a loop passes on the very profiles the program uses and not copies of them.
const EditionProfile* const editions[] = {&currentEdition, &earlierEdition};

// The game folder's files with their modes: what a restore must give back.
FolderSnapshot gameFilesWithModes(const fs::path& game)
{
    FolderSnapshot files = gameFiles(snapshotOf(game));
    for (auto& [name, content] : files) {
        // Folders get no mode, and neither does anything on Windows, where these bits do not tell
        // files apart in the same way.
        if (!name.ends_with("/") && !onWindows()) {
            const auto perms = fs::status(game / name).permissions() & fs::perms::all;
            // The mode stands before the bytes in decimal, so one comparison covers both: a file
            // with mode 0600 that holds "own tpc 01" becomes "[384]own tpc 01".
            content = "[" + std::to_string(static_cast<unsigned>(perms)) + "]" + content;
        }
    }
    return files;
}

// The Fw 190A-8's files: the rest of the game folder's own files is the
// Bf 109E-4's (or no plane's).
bool of190A(const std::string& name)
{
    return name.starts_with("P190A") || name == "Load190A.dat";
}

// One step of a sequence a player may take.
struct Step {
    enum class Kind { Install, Undo, Redo, Original, HandWrite, Check };
    Kind kind;
    const EditionProfile* edition = &currentEdition;
    std::string plane = "109E";
    // Only an Install step reads this. A restore finds its files through the plane and the kind of
    // set.
    std::int16_t skin = 0;
    std::string name = {};        // HandWrite: the file; Check: a hand-made file that stays
    int as = 0;                   // Check: the game folder as after step `as` (0: at the start)...
    int otherPlaneAs = -1;        // ...and the Fw 190A-8's files as after this step, when set
    bool originalInPlace = false; // Check: the 109E's original set is what the folder holds
};

Step install(std::int16_t skin, const EditionProfile& edition = currentEdition,
             std::string plane = "109E")
{
    return {Step::Kind::Install, &edition, std::move(plane), skin};
}
Step undo(std::string plane = "109E", const EditionProfile& edition = currentEdition)
{
    return {Step::Kind::Undo, &edition, std::move(plane)};
}
Step redo(std::string plane = "109E", const EditionProfile& edition = currentEdition)
{
    return {Step::Kind::Redo, &edition, std::move(plane)};
}
Step original(std::string plane = "109E", const EditionProfile& edition = currentEdition)
{
    return {Step::Kind::Original, &edition, std::move(plane)};
}
Step handWrite(std::string name)
{
    return {Step::Kind::HandWrite, &currentEdition, "109E", 0, std::move(name)};
}
Step check(int as, bool originalInPlace = false, int otherPlaneAs = -1, std::string handMade = {})
{
    return {Step::Kind::Check, &currentEdition, "109E", 0, std::move(handMade), as,
            otherPlaneAs,      originalInPlace};
}

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

// Game files of both planes, some with their own modes, a read-only file, a
// letter-case twin where the file system keeps them apart; skins for both
// editions' examples.
struct SequenceFixture : KeptFixture {
    // The base gets the current edition only to build the folder. Each step carries its own
    // edition, which run() uses instead of the fixture's.
    SequenceFixture() : KeptFixture(currentEdition)
    {
        gameFile("P190A01.tpc", "own 190A tpc 01");
        if (!onWindows()) {
            // The modes differ from one another, so a restore that gave its files one common mode
            // would show in gameFilesWithModes.
            fs::permissions(game / "P109E01.tpc", fs::perms(0600));
            fs::permissions(game / "P109E02.tpc", fs::perms(0640));
            fs::permissions(game / "Load109E.dat", fs::perms(0664));
            fs::permissions(game / "VCG_109E.dat", fs::perms(0755));
        }
        // Skins 1 to 3 overlap step by step: all three bring P109E01.tpc, only skin 2 brings
        // P109E02.tpc and the .3dz. What skin 2 replaced must therefore survive skin 3 in the
        // original set.
        storeFile("1_P109E01.tpc", "1 tpc 01");
        storeFile("2_P109E01.tpc", "2 tpc 01");
        storeFile("2_P109E02.tpc", "2 tpc 02");
        storeFile("2_P109E.3dz", "2 3dz");
        storeFile("3_P109E01.tpc", "3 tpc 01");
        storeFile("50_P190A01.tpc", "50 190A tpc 01");
        storeFile("50_P190A02.tpc", "50 190A tpc 02, a new name");
        storeFile("50_Load190A.dat", "50 190A load");
    }

    InstallOutcome run(const Step& step)
    {
        state.planeCode = step.plane;
        if (step.kind == Step::Kind::Install) {
            state.selectedSkin = step.skin;
            return installSelectedSkin(state, *step.edition, step.plane);
        }
        return restoreKeptSet(state, *step.edition, step.plane,
                              step.kind == Step::Kind::Undo   ? RestoreChoice::Undo
                              : step.kind == Step::Kind::Redo ? RestoreChoice::Redo
                                                              : RestoreChoice::Original);
    }
};

TEST(KeptSkins, AnySequenceCanBeUndoneAndThePlanesOriginalPutBack)
{
    // A restore of the Bf 109E-4 leaves the Fw 190A-8's Load190A.dat, which
    // the current edition's installations delete, as it found it: the third
    // number of a check says as after which step.
    const Sequence sequences[] = {
        {"hand change, then undo, then redo",
         {install(37), handWrite("P109E01.tpc"), undo(), check(0, true, 2), redo(), check(2)}},
        {"hand change, then the original, then undo",
         {install(37), handWrite("P109E01.tpc"), original(), check(0, true, 2), undo(), check(2)}},
        {"a hand-made file of the plane's patterns stays",
         {install(37), handWrite("P109E09.tpc"), original(), check(0, true, 2, "P109E09.tpc"),
          undo(), check(2)}},
        {"undo walks back and redo forward, in both editions",
         {install(37), install(5, earlierEdition), undo("109E", earlierEdition), check(1), undo(),
          check(0, true, 1), redo(), check(1), redo("109E", earlierEdition), check(2),
          install(37, earlierEdition), original(), check(0, true, 1)}},
        {"three installations, three undos and three redos",
         {install(1), install(2), install(3), undo(), check(2), undo(), check(1), undo(),
          check(0, true, 1), redo(), check(1), redo(), check(2), redo(), check(3)}},
        {"the Fw 190A-8's repaint stays recoverable after the Bf 109E-4's installation",
         {install(50, currentEdition, "190A"), handWrite("P190A01.tpc"), original("190A"),
          check(1, false, 0), install(1), undo("190A"), check(5, false, 3), undo("190A"),
          check(5, false, 2)}},
        {"a put-back, then its undo after another plane's installation",
         {install(37), original(), install(50, currentEdition, "190A"), undo(), check(2, true, 3),
          undo(), check(1, false, 3)}},
        {"two planes interleaved",
         {install(37), install(50, currentEdition, "190A"), install(5), undo("190A"), undo(),
          check(2), undo(), undo("190A"), check(1), redo("190A"), redo(), check(2), original(),
          check(0, true, 2), original("190A"), check(0, true)}},
        {"earlier edition: skins 1, 2 and 3, then the original",
         {install(1, earlierEdition), install(2, earlierEdition), install(3, earlierEdition),
          original("109E", earlierEdition), check(0, true)}},
        {"earlier edition first, then the current one twice",
         {install(1, earlierEdition), install(37), install(5), original(), check(0, true, 2)}},
        {"two planes: each original puts back only its own files",
         {install(37), install(50, currentEdition, "190A"), original(), check(0, true, 2),
          original("190A"), check(0, true), undo("190A"), check(3, true)}},
        {"the original twice: the second has nothing to do",
         {install(5), original(), undo(), check(1), original(), original(), check(0, true, 1)}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        SequenceFixture f;
        std::vector<FolderSnapshot> after{gameFilesWithModes(f.game)};
        for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
            const Step& step = sequence.steps[i];
            SCOPED_TRACE("step " + std::to_string(i + 1));
            switch (step.kind) {
            case Step::Kind::HandWrite:
                f.gameFile(step.name, "the player's own bytes");
                break;
            case Step::Kind::Check: {
                FolderSnapshot expected = after[step.as];
                if (step.otherPlaneAs >= 0) {
                    std::erase_if(expected, [](const auto& e) { return of190A(e.first); });
                    for (const auto& [name, content] : after[step.otherPlaneAs]) {
                        if (of190A(name)) {
                            expected[name] = content;
                        }
                    }
                }
                if (!step.name.empty()) {
                    expected[step.name] = after.back().at(step.name);
                }
                EXPECT_EQ(gameFilesWithModes(f.game), expected);
                f.state.planeCode = "109E";
                EXPECT_EQ(f.sets().originalInPlace, step.originalInPlace);
                EXPECT_TRUE(f.sets().undo || f.sets().redo);
                break;
            }
            case Step::Kind::Original:
            case Step::Kind::Undo:
            case Step::Kind::Redo:
                if (step.kind == Step::Kind::Original) {
                    f.state.planeCode = step.plane;
                    if (f.sets().originalInPlace) {
                        break; // the menu offers it no more
                    }
                }
                [[fallthrough]];
            case Step::Kind::Install: {
                const InstallOutcome outcome = f.run(step);
                EXPECT_TRUE(outcome.attempted);
                ASSERT_FALSE(outcome.stopMessage) << *outcome.stopMessage;
                EXPECT_EQ(outcome.reportText(), "");
                break;
            }
            }
            if (step.kind != Step::Kind::Check) {
                after.push_back(gameFilesWithModes(f.game));
            } else {
                after.push_back(after.back());
            }
        }
        EXPECT_FALSE(fs::exists(f.game / ".paintloupe-undo"));
    }
}

TEST(KeptSkins, SetsHoldWhatEachChangeReplacedWithTheFilesOfEachPlane)
{
    for (const EditionProfile* edition : editions) {
        SCOPED_TRACE(edition->messageTitle);
        KeptFixture f(*edition);
        const FolderSnapshot before = gameFiles(f.snapshot());
        EXPECT_FALSE(f.sets().original);
        EXPECT_FALSE(f.sets().undo);

        ASSERT_FALSE(f.install(37).stopMessage);
        const FolderSnapshot after37 = gameFiles(f.snapshot());
        FolderSnapshot ownFiles = replacedFiles(before, after37);
        EXPECT_FALSE(ownFiles.contains("Map109E.tpc")) << "a read-only file is never replaced";
        // The other plane's Load file is kept with that plane.
        FolderSnapshot otherPlane;
        if (ownFiles.contains("Load190A.dat")) {
            otherPlane["Load190A.dat"] = ownFiles.at("Load190A.dat");
            ownFiles.erase("Load190A.dat");
        }
        EXPECT_EQ(edition->deletesPlaneFilesFirst, !otherPlane.empty());
        EXPECT_EQ(setFiles(f.planeFolder / "original"), ownFiles);
        EXPECT_EQ(setFiles(f.planeFolder / "step-1"), ownFiles);
        if (!otherPlane.empty()) {
            EXPECT_EQ(setFiles(f.game / "Paintloupe/Kept/190A/original"), otherPlane);
        }
        ASSERT_TRUE(f.sets().undo && f.sets().undo->manifest);
        EXPECT_EQ(f.sets().undo->manifest->change,
                  (KeptChange{KeptChange::Kind::Installation, 37, "109E", false}));

        // Skin 5 replaces skin 37's files and some the first did not touch.
        f.gameFile("P109E01.tpc", "a hand change over 37");
        ASSERT_FALSE(f.install(5).stopMessage);
        const FolderSnapshot after5 = gameFiles(f.snapshot());
        const FolderSnapshot replaced = replacedFiles(after37, after5);
        EXPECT_EQ(setFiles(f.planeFolder / "step-2")["P109E01.tpc"], "a hand change over 37");
        EXPECT_EQ(setFiles(f.planeFolder / "step-1"), ownFiles) << "no step is ever rewritten";
        FolderSnapshot grown = ownFiles;
        for (const auto& [name, content] : replaced) {
            if (!before.contains(name) || before.at(name) != content) {
                continue; // not the game's own
            }
            grown.emplace(name, content);
        }
        EXPECT_EQ(setFiles(f.planeFolder / "original"), grown) << "what skin 5 first replaced";
        EXPECT_EQ(f.sets().undo->manifest->change.skin, 5);
    }
}

TEST(KeptSkins, TheManifestNamesTheChangeAndEachFileWithItsMode)
{
    KeptFixture f(currentEdition);
    ASSERT_FALSE(f.install(37).stopMessage);
    const std::string written = fileBytes(f.planeFolder / "step-1/manifest.txt");
    // CR LF on Windows, for Notepad; read back with either.
    const std::string lineEnd(platform::peoplesLineEnd());
    EXPECT_TRUE(
        written.starts_with("Paintloupe kept files 2" + lineEnd + "change install 109E skin 37 "))
        << written;
    EXPECT_EQ(platform::withPeoplesLineEnds(platform::withLineFeeds(written)), written)
        << "every line ends the same way";
    const std::string manifest = platform::withLineFeeds(written);
    EXPECT_EQ(parseManifest(written), parseManifest(manifest));
    std::string withCrLf; // as Windows writes it, or an editor saves it again
    for (const char c : manifest) {
        withCrLf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    EXPECT_EQ(parseManifest(withCrLf), parseManifest(manifest));
    EXPECT_NE(manifest.find("\nkept P109E01.tpc mode "), std::string::npos) << manifest;
    EXPECT_NE(manifest.find("\nmade P109E05.tpc\n"), std::string::npos) << manifest;

    const auto parsed = parseManifest(manifest);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->change.skin, 37);
    EXPECT_EQ(parsed->date.size(), 10u);
    EXPECT_EQ(parseManifest(manifestText(*parsed)), parsed);

    // Written by hand or cut short: not a set that may be put back.
    const std::string head = "Paintloupe kept files 2\nchange install 109E skin 37 12-22-2026\n";
    for (const std::string& damaged :
         {head + "kept ..%2Fx.tpc mode 644\n", head + "kept P109E01.tpc mode 644",
          head + "kept manifest.txt mode 644\n", head + "kept a b mode 644\n",
          head + "kept P109E01.tpc mode 1777\n", head + "kept P109E01.tpc mode 9\n",
          head + "made P109E01.tpc\nkept P109E01.tpc mode 644\n",
          std::string("Paintloupe kept files 2\nchange install ../x skin 37 12-22-2026\n"),
          std::string("Paintloupe kept files 2\n"), std::string("kept P109E01.tpc mode 644\n")}) {
        EXPECT_FALSE(parseManifest(damaged)) << damaged;
    }
    // A plain name that is no skin file is set aside, never acted on.
    const auto foreign =
        parseManifest("Paintloupe kept files 2\r\nchange install 109E skin 37 12-22-2026\r\n"
                      "kept eaw.ini mode 644\r\nmade Cockpit.ini\r\nkept P109E01.tpc mode 600\n");
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->kept, (std::vector<KeptFile>{{"P109E01.tpc", 0600}}));
    EXPECT_TRUE(foreign->made.empty());
    EXPECT_EQ(foreign->ignored, (std::vector<std::string>{"eaw.ini", "Cockpit.ini"}));
    // Nor a journal's part that names no plane of four letters or digits.
    EXPECT_TRUE(isKeptPartName("previous:190A"));
    EXPECT_FALSE(isKeptPartName("previous:../x"));
    EXPECT_TRUE(isKeptPartName("step-12:190A"));
    EXPECT_TRUE(isKeptPartName("step-0")) << "the earlier release's set made a step";
    for (const char* notAStep : {"step-00", "step-012", "step-", "step-1:../x", "step-1/x"}) {
        EXPECT_FALSE(isKeptPartName(notAStep)) << notAStep;
    }
    EXPECT_FALSE(isKeptPartName("made"));
}

// Sets kept by the release before this one (format 1, the plane's new names
// in made.txt) are still offered and put back after the update: the game's
// own skin is not lost with the format.
TEST(KeptSkins, SetsKeptByTheEarlierReleaseArePutBackAfterTheUpdate)
{
    KeptFixture f(currentEdition);
    const FolderSnapshot before = gameFiles(f.snapshot());
    fs::create_directories(f.planeFolder / "original");
    fs::create_directories(f.planeFolder / "previous");
    std::ofstream(f.planeFolder / "original/P109E01.tpc", std::ios::binary) << "own tpc 01";
    std::ofstream(f.planeFolder / "original/manifest.txt", std::ios::binary)
        << "Paintloupe kept files 1\nkept P109E01.tpc skin 37 12-22-2026\n"
           "made P109E05.tpc skin 37 12-22-2026\n";
    std::ofstream(f.planeFolder / "made.txt", std::ios::binary) << "P109E06.tpc\r\neaw.ini\r\n";
    std::ofstream(f.planeFolder / "previous/P109E01.tpc", std::ios::binary) << "37 tpc 01";
    std::ofstream(f.planeFolder / "previous/manifest.txt", std::ios::binary)
        << "Paintloupe kept files 1\r\nkept P109E01.tpc skin 5 12-23-2026\r\n";
    f.gameFile("P109E01.tpc", "5 tpc 01");
    f.gameFile("P109E05.tpc", "37 tpc 05, a new name");
    f.gameFile("P109E06.tpc", "5 tpc 06, a new name");

    const KeptSetsOfPlane sets = f.sets();
    ASSERT_TRUE(sets.original);
    EXPECT_FALSE(sets.original->fromFiles);
    EXPECT_EQ(sets.original->change.skin, 37);
    ASSERT_TRUE(sets.undo && sets.undo->manifest);
    EXPECT_EQ(sets.undo->manifest->change.skin, 5);
    EXPECT_EQ(sets.original->made, (std::vector<std::string>{"P109E05.tpc", "P109E06.tpc"}));
    EXPECT_EQ(sets.original->ignored, (std::vector<std::string>{"eaw.ini"}));
    ASSERT_FALSE(f.restore(RestoreChoice::Original).stopMessage);
    EXPECT_EQ(gameFiles(f.snapshot()), before);
    EXPECT_TRUE(f.sets().originalInPlace);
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
    EXPECT_FALSE(sets.originalInPlace);
    ASSERT_FALSE(restoreKeptSet(f.state, f.profile, "109E", RestoreChoice::Original).stopMessage);
    EXPECT_EQ(gameFiles(f.snapshot()), before);
    EXPECT_TRUE(keptSetsOf(f.state, "109E").originalInPlace);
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
        const InstallOutcome outcome = f.restore(RestoreChoice::Undo);
        ASSERT_TRUE(outcome.stopMessage);
        EXPECT_TRUE(
            outcome.stopMessage->starts_with("The installation of skin 5 was not undone.\n"))
            << *outcome.stopMessage;
        EXPECT_TRUE(outcome.stopMessage->ends_with("\nThe game folder is as it was before."))
            << *outcome.stopMessage;
    }
    EXPECT_EQ(f.snapshot(), before);

    // A restore that cannot keep what it replaces does not run.
    {
        platform::ScopedFaults faults;
        faults.arm(platform::FaultPoint::Write, "manifest.txt", makeFailure(failure::diskFull));
        const InstallOutcome outcome = f.restore(RestoreChoice::Original);
        ASSERT_TRUE(outcome.stopMessage);
        EXPECT_NE(outcome.stopMessage->find("could not be kept in"), std::string::npos)
            << *outcome.stopMessage;
    }
    EXPECT_EQ(f.snapshot(), before);
}

// Where the replaced files cannot be kept, the installation asks first:
// refused, nothing changes; allowed, it installs and keeps nothing.
TEST(KeptSkins, AnInstallationThatCannotKeepAsksAndInstallsWithoutKeepingWhenAllowed)
{
    KeptFixture f(currentEdition);
    ASSERT_FALSE(f.install(37).stopMessage);
    const FolderSnapshot before = f.snapshot();
    // Works on a copy, since make_preferred changes the path in place. The message shows the
    // separators of the platform, while planeFolder was put together with forward slashes.
    const std::string planeFolder =
        platform::native::textFromPath(fs::path(f.planeFolder).make_preferred());
    {
        platform::ScopedFaults faults;
        faults.arm(platform::FaultPoint::Write, "manifest.txt", makeFailure(failure::diskFull));
        const InstallOutcome outcome = f.install(5);
        // A set that cannot be kept is a question and not a stop, so the two results are told
        // apart here.
        EXPECT_FALSE(outcome.stopMessage);
        ASSERT_TRUE(outcome.keepingRefused);
        EXPECT_EQ(installAnywayQuestion(outcome, 5),
                  "The files it replaces cannot be kept in " + planeFolder + ": " +
                      makeFailure(failure::diskFull).description +
                      ".\nInstall skin 5 anyway? The files it replaces could not be put back "
                      "afterwards.");
        EXPECT_EQ(f.snapshot(), before);

        // The fault is still armed, so this goes through only if no manifest is written. It calls
        // the program directly to pass KeepReplaced::No, with skin 5 still selected by the call
        // before.
        const InstallOutcome anyway =
            installSelectedSkin(f.state, f.profile, "109E", KeepReplaced::No);
        EXPECT_FALSE(anyway.stopMessage);
        EXPECT_FALSE(anyway.keepingRefused);
    }
    const FolderSnapshot after = f.snapshot();
    EXPECT_EQ(fileBytes(f.game / "P109E01.tpc"), "5 tpc 01");
    for (const auto& [name, content] : before) {
        if (name.starts_with(keptPrefix)) {
            // No set is written or dropped. The previous set therefore still describes the
            // installation of skin 37 and not that of skin 5.
            EXPECT_EQ(after.at(name), content) << name << ": the sets are as they were";
        }
    }
    EXPECT_FALSE(fs::exists(f.game / ".paintloupe-undo"));
}

// A program folder that the player may not write (another user's): the
// question comes, No changes nothing, Yes installs.
TEST(KeptSkins, AProgramFolderThatCannotBeWrittenAsksBeforeInstalling)
{
    if (onWindows() || runsAsRoot()) {
        GTEST_SKIP() << "a folder without write permission stops only a normal user's program";
    }
    KeptFixture f(currentEdition);
    const FolderSnapshot before = f.snapshot();
    // Without write permission on the folder nothing can be created in it, so the folder for the
    // sets cannot be made.
    fs::permissions(f.game / "Paintloupe", fs::perms::owner_write, fs::perm_options::remove);
    const InstallOutcome outcome = f.install(37);
    ASSERT_TRUE(outcome.keepingRefused);
    EXPECT_NE(outcome.keepingRefused->find("Permission denied"), std::string::npos);
    EXPECT_EQ(f.snapshot(), before) << "No changes nothing";

    const InstallOutcome anyway = installSelectedSkin(f.state, f.profile, "109E", KeepReplaced::No);
    // The permission comes back right after the call and before the checks, as entries of a folder
    // without it cannot be deleted either.
    fs::permissions(f.game / "Paintloupe", fs::perms::owner_write, fs::perm_options::add);
    EXPECT_FALSE(anyway.stopMessage);
    EXPECT_EQ(fileBytes(f.game / "P109E01.tpc"), "37 tpc 01") << "Yes installs";
    // An installation without keeping must not leave an empty folder for the sets behind.
    EXPECT_FALSE(fs::exists(f.game / "Paintloupe/Kept"));
    EXPECT_FALSE(fs::exists(f.game / ".paintloupe-undo"));
}

TEST(KeptSkins, WithoutAProgramFolderInTheGameFolderNothingIsKept)
{
    KeptFixture f(currentEdition);
    // The only change from the other tests, so the missing sets must come from this.
    f.state.programDir.clear();
    ASSERT_FALSE(f.install(37).stopMessage);
    EXPECT_FALSE(fs::exists(f.game / "Paintloupe/Kept"));
    EXPECT_FALSE(f.sets().original);
    // The plane's code becomes a folder name, so one with a separator or ".." gets no folder at
    // all. The backslash is refused on POSIX systems too, where it would be an ordinary character.
    EXPECT_FALSE(keptPlaneFolder(f.game, "../x"));
    EXPECT_FALSE(keptPlaneFolder(f.game, "a\\b"));
    EXPECT_FALSE(keptPlaneFolder(f.game, ".."));
}

} // namespace
} // namespace ptl::test
