// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's proof, held by journals written out by hand: each row gives
// the journal's lines, what may be wrong with them, and what the start-up
// must make of them, decided here and not by the parser: damaged (the game
// folder stays exactly as it is, with a box), cut cleanly after line k (what
// the first k lines name is undone) or sound (a completed installation, tidied
// away). The checksums are worked out here too, so that a fault in the
// program's own checksum code cannot change what a row expects.
#include "FolderSnapshot.h"
#include "install/InstallJournal.h"
#include "install/InstallRecovery.h"
#include "platform/os/NativeFiles.h"
#include "support/GameFolderBuilder.h"
#include "support/PlatformRules.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

// CRC-32 as zip and PNG compute it, bit by bit.
std::uint32_t crc32(std::uint32_t crc, const std::string& bytes)
{
    crc = ~crc;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
    }
    return ~crc;
}

// Each line ends in a blank and the CRC-32, as eight upper-case hex digits,
// of every line's text up to and with its own, each text with its '\n'.
std::string journalOf(const std::vector<std::string>& texts)
{
    std::uint32_t crc = 0;
    std::string journal;
    for (const std::string& text : texts) {
        crc = crc32(crc, text + "\n");
        char sum[9];
        std::snprintf(sum, sizeof sum, "%08X", static_cast<unsigned>(crc));
        journal += text + " " + sum + "\n";
    }
    return journal;
}

// The game folder as a kill during the installation of skin 37 left it: the
// plane's P109E01.tpc kept and replaced, P109E02.tpc made as the second name
// of its temporary file. P109E03.tpc, Campaign.dat and eaw.ini are the
// player's, and no sound journal names them.
const FolderSnapshot atTheKill = {
    {"eaw.ini", "[eaw]\n"},
    {"Campaign.dat", "the player's campaign"},
    {"P109E01.tpc", "new tpc 01"},
    {"P109E02.tpc", "new tpc 02"},
    {"P109E03.tpc", "the player's tpc 03"},
    {".paintloupe-undo/", "<folder>"},
    {".paintloupe-undo/1-P109E01.tpc", "old tpc 01"},
    {".paintloupe-undo/.ptl-2.tmp", "new tpc 02"},
};

// Lines 1 to 7 of that installation's journal, and its eighth.
const std::vector<std::string> header = {"Paintloupe installation 2", "skin 37", "plane 109E"};
const std::vector<std::string> steps = {"keep 1-P109E01.tpc P109E01.tpc", "temp .ptl-1.tmp",
                                        "create P109E02.tpc", "temp .ptl-2.tmp"};
const std::string completeLine = "complete 7";

std::vector<std::string> linesOf(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The journal's lines, each with its '\n'.
std::vector<std::string> splitLines(const std::string& journal)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < journal.size();) {
        const std::size_t end = journal.find('\n', at);
        lines.push_back(journal.substr(at, end + 1 - at));
        at = end + 1;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line;
    }
    return text;
}

// The last digit of line `index`'s checksum one up (0 for F).
std::string withChecksumChanged(const std::string& journal, std::size_t index)
{
    std::vector<std::string> lines = splitLines(journal);
    char& digit = lines[index][lines[index].size() - 2];
    digit = digit == 'F' ? '0' : digit == '9' ? 'A' : static_cast<char>(digit + 1);
    return joined(lines);
}

// The same journal as this release writes it: every file kept or made with
// its size, "old tpc 01" and "new tpc 02" being 10 bytes each.
const std::vector<std::string> sizedHeader = {"Paintloupe installation 3", "skin 37", "plane 109E"};
const std::vector<std::string> sizedSteps = {"keep 1-P109E01.tpc P109E01.tpc 10", "temp .ptl-1.tmp",
                                             "create P109E02.tpc 10", "temp .ptl-2.tmp"};

// What the start-up must make of a journal.
enum class Verdict {
    Damaged,
    CutCleanly,
    Sound,
    // Every line proves itself, but the game folder does not bear the
    // journal out: nothing changes, and the box says what does not match.
    NotBorneOut,
};

struct Row {
    const char* what;
    std::string journal;
    Verdict verdict;
    // CutCleanly and Sound: the whole lines the start-up acts on, and the game
    // folder it must leave.
    std::size_t linesActedOn = 0;
    FolderSnapshot expected = {};
    // Files besides those of atTheKill, where a wrong reading would act.
    FolderSnapshot extra = {};
    // NotBorneOut: the lines the box must give, "<keeping>" standing for the
    // keeping folder's path.
    std::string mismatch = {};
};

// Undone as far as the journal goes: the kept file back, the made one gone.
const FolderSnapshot allUndone = {
    {"eaw.ini", "[eaw]\n"},
    {"Campaign.dat", "the player's campaign"},
    {"P109E01.tpc", "old tpc 01"},
    {"P109E03.tpc", "the player's tpc 03"},
};

std::vector<Row> rows()
{
    const std::string sound = journalOf(linesOf({header, steps, {completeLine}}));
    const std::string cut = journalOf(linesOf({header, steps}));
    std::string crlf;
    for (const char c : cut) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    std::string renamed = cut;
    renamed.replace(renamed.find("create P109E02.tpc"), 18, "create P109E03.tpc");
    std::vector<std::string> swapped = splitLines(cut);
    std::swap(swapped[4], swapped[5]);
    // The same step in the journal of another skin: its checksum chains it
    // to that journal's lines.
    std::vector<std::string> borrowed = splitLines(cut);
    borrowed[3] = splitLines(journalOf(linesOf({{header[0], "skin 38", header[2]}, steps})))[3];
    const FolderSnapshot soundEnd = {
        {"eaw.ini", "[eaw]\n"},
        {"Campaign.dat", "the player's campaign"},
        {"P109E01.tpc", "new tpc 01"},
        {"P109E02.tpc", "new tpc 02"},
        {"P109E03.tpc", "the player's tpc 03"},
    };

    return {
        {"sound: completed", sound, Verdict::Sound, 8, soundEnd},
        {"cut cleanly at a line end", cut, Verdict::CutCleanly, 7, allUndone},
        {"the last line cut short", cut + "complete", Verdict::CutCleanly, 7, allUndone},
        {"the last line cut short in its checksum", sound.substr(0, sound.size() - 5),
         Verdict::CutCleanly, 7, allUndone},
        {"CR LF line ends", crlf, Verdict::CutCleanly, 7, allUndone},
        // A name changed after its checksum was written: only the checksum
        // tells it from the line the installation wrote.
        {"a name changed under its checksum", renamed, Verdict::Damaged},
        {"two lines swapped", joined(swapped), Verdict::Damaged},
        {"a line from another journal", joined(borrowed), Verdict::Damaged},
        // A whole line that does not prove itself ends nothing: the journal is
        // damaged, not shorter.
        {"a wrong checksum on a middle line", withChecksumChanged(cut, 4), Verdict::Damaged},
        {"a wrong checksum on the last whole line", withChecksumChanged(cut, 6), Verdict::Damaged},
        // A kept name is "<n>-" and the very name: another of the same length
        // is not it.
        {"a kept name of another file of the same length",
         journalOf(linesOf({header, {"keep 1-P109E03.tpc P109E01.tpc"}})),
         Verdict::Damaged,
         0,
         {},
         {{".paintloupe-undo/1-P109E03.tpc", "a file the journal must not name"}}},
        // Only names of skin files: Campaign.dat is none, although it ends in
        // .dat as Load and vcg files do.
        {"a .dat file that is no skin file made",
         journalOf(linesOf({header, steps, {"create Campaign.dat"}})), Verdict::Damaged},
        {"a .dat file that is no skin file kept",
         journalOf(linesOf({header, {"keep 1-Campaign.dat Campaign.dat"}})),
         Verdict::Damaged,
         0,
         {},
         {{".paintloupe-undo/1-Campaign.dat", "an older campaign"}}},
        {"complete with a count one short", journalOf(linesOf({header, steps, {"complete 6"}})),
         Verdict::Damaged},
        {"complete with a count one over", journalOf(linesOf({header, steps, {"complete 8"}})),
         Verdict::Damaged},
        {"complete without its count", journalOf(linesOf({header, steps, {"complete"}})),
         Verdict::Damaged},
        {"a line after complete",
         journalOf(linesOf({header, steps, {completeLine, "create P109E03.tpc"}})),
         Verdict::Damaged},

        // The format with sizes: sound and cut as the format before.
        {"with sizes: completed", journalOf(linesOf({sizedHeader, sizedSteps, {completeLine}})),
         Verdict::Sound, 8, soundEnd},
        {"with sizes: cut cleanly at a line end", journalOf(linesOf({sizedHeader, sizedSteps})),
         Verdict::CutCleanly, 7, allUndone},
        // A copy that failed and was passed over need not have kept its file.
        {"with sizes: completed after a copy that failed",
         journalOf(linesOf({sizedHeader,
                            sizedSteps,
                            {"keep 3-P109E03.tpc P109E03.tpc 19", "temp .ptl-3.tmp",
                             "failed .ptl-3.tmp 1", "complete 10"}})),
         Verdict::Sound, 11, soundEnd},
        {"with sizes: a step without its size",
         journalOf(linesOf({sizedHeader, {"create P109E02.tpc"}})), Verdict::Damaged},
        {"without sizes: a step with a size",
         journalOf(linesOf({header, {"create P109E02.tpc 10"}})), Verdict::Damaged},
        {"with sizes: a failed copy that names no copy",
         journalOf(linesOf({sizedHeader, sizedSteps, {"failed .ptl-9.tmp 1"}})), Verdict::Damaged},
        {"with sizes: a failed copy with more lines than its plan",
         journalOf(linesOf({sizedHeader, sizedSteps, {"failed .ptl-2.tmp 3"}})), Verdict::Damaged},
        // Another plane's file: the change must declare that plane (here
        // by the step it sets for it), or no step of it is acted on.
        {"with sizes: another plane's Load file it does not declare",
         journalOf(linesOf({sizedHeader, sizedSteps, {"create Load190A.dat 10"}})),
         Verdict::Damaged,
         0,
         {},
         {{"Load190A.dat", "190A load."}}},
        {"with sizes: another plane's Load file it sets a step for",
         journalOf(
             linesOf({sizedHeader, sizedSteps, {"create Load190A.dat 10", "set step-3:190A"}})),
         Verdict::CutCleanly,
         9,
         allUndone,
         {{"Load190A.dat", "190A load."}}},
        // Well-formed lines that are not this installation's own.
        {"with sizes: a kept file of another size",
         journalOf(linesOf({sizedHeader,
                            {"keep 1-P109E01.tpc P109E01.tpc 11", "temp .ptl-1.tmp",
                             "create P109E02.tpc 10", "temp .ptl-2.tmp"}})),
         Verdict::NotBorneOut,
         0,
         {},
         {},
         "\nP109E01.tpc, kept in <keeping> as 1-P109E01.tpc, is 10 bytes, where its record "
         "says 11 bytes."},
        {"with sizes: a made file of another size",
         journalOf(linesOf({sizedHeader,
                            {"keep 1-P109E01.tpc P109E01.tpc 10", "temp .ptl-1.tmp",
                             "create P109E02.tpc 12", "temp .ptl-2.tmp"}})),
         Verdict::NotBorneOut,
         0,
         {},
         {},
         "\nP109E02.tpc in the game folder is 10 bytes, where its record says 12 bytes."},
        // The undo would delete the player's file.
        {"with sizes: a made name that the player's file holds",
         journalOf(linesOf({sizedHeader, sizedSteps, {"create P109E03.tpc 10"}})),
         Verdict::NotBorneOut,
         0,
         {},
         {},
         "\nP109E03.tpc in the game folder is 19 bytes, where its record says 10 bytes."},
        {"with sizes: a kept name that the folder does not hold",
         journalOf(linesOf({sizedHeader, sizedSteps, {"keep 3-P109E05.tpc P109E05.tpc 10"}})),
         Verdict::NotBorneOut,
         0,
         {},
         {},
         "\nP109E05.tpc is neither in the game folder nor kept in <keeping>."},
        // "complete" after a plan whose steps were never taken: the player's
        // P109E03.tpc was never kept, P109E04.tpc never made.
        {"with sizes: complete after a half-done installation",
         journalOf(linesOf({sizedHeader,
                            sizedSteps,
                            {"keep 3-P109E03.tpc P109E03.tpc 19", "create P109E04.tpc 10",
                             "temp .ptl-3.tmp", "complete 10"}})),
         Verdict::NotBorneOut,
         0,
         {},
         {},
         "\nIt says that the installation had completed, but P109E03.tpc is not kept in "
         "<keeping>.\nIt says that the installation had completed, but P109E04.tpc is not "
         "in the game folder."},
    };
}

TEST(JournalVerdict, EachJournalOfTheTableEndsAsItsRowSays)
{
    ASSERT_EQ(crc32(0, "123456789"), 0xCBF43926u); // the standard check value
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.what);
        TempFolder root;
        const GameFolderBuilder game(root, "EAW");
        FolderSnapshot files = atTheKill;
        files.insert(row.extra.begin(), row.extra.end());
        for (const auto& [name, content] : files) {
            if (!name.ends_with("/")) {
                game.gameFile(name, content);
            }
        }
        // The copy's temporary file and the file it made are one file.
        fs::remove(game.game() / "P109E02.tpc");
        fs::create_hard_link(game.game() / ".paintloupe-undo" / ".ptl-2.tmp",
                             game.game() / "P109E02.tpc");
        game.gameFile(".paintloupe-undo/journal.txt", row.journal);
        const FolderSnapshot before = snapshotOf(game.game());

        const RecoveryOutcome outcome = recoverInterruptedInstallation(game.game());
        const FolderSnapshot now = snapshotOf(game.game());
        const JournalContent parsed = parseJournal(row.journal);

        const std::string keeping =
            platform::native::textFromPath(game.game() / ".paintloupe-undo");
        if (row.verdict == Verdict::NotBorneOut) {
            EXPECT_EQ(now, before) << "a journal that the folder does not bear out changed it";
            EXPECT_EQ(outcome.result, RecoveryOutcome::Result::Stuck);
            std::string lines = row.mismatch;
            for (auto at = lines.find("<keeping>"); at != std::string::npos;
                 at = lines.find("<keeping>")) {
                lines.replace(at, 9, keeping);
            }
            EXPECT_NE(outcome.message.find("\nIts record of the steps does not match the game "
                                           "folder:" +
                                           lines + "\nEvery file has been left where it is.\n"),
                      std::string::npos)
                << outcome.message;
            EXPECT_FALSE(parsed.damaged);
            continue;
        }
        if (row.verdict == Verdict::Damaged) {
            EXPECT_EQ(now, before) << "a damaged journal changed the game folder";
            EXPECT_EQ(outcome.result, RecoveryOutcome::Result::Stuck);
            EXPECT_NE(outcome.message.find(
                          platform::native::textFromPath(game.game() / ".paintloupe-undo")),
                      std::string::npos)
                << outcome.message;
            EXPECT_TRUE(parsed.damaged);
            continue;
        }
        EXPECT_EQ(now, row.expected);
        EXPECT_EQ(outcome.result, row.verdict == Verdict::Sound
                                      ? RecoveryOutcome::Result::ClearedAway
                                      : RecoveryOutcome::Result::RolledBack)
            << outcome.message;
        EXPECT_FALSE(parsed.damaged);
        EXPECT_EQ(parsed.complete, row.verdict == Verdict::Sound);
        // The first line and the header's two are no steps, nor is complete.
        EXPECT_EQ(parsed.entries.size(),
                  row.linesActedOn - header.size() - (row.verdict == Verdict::Sound ? 1 : 0));
    }
}

// A journal cut before the line of a file the installation made in the
// kept file's name in other letters: the kept file goes back under its own
// letters, where the file system takes the two names for one.
TEST(JournalVerdict, AKeptFileGoesBackInItsOwnLettersOverTheNameInOthers)
{
    if (!fileNamesIgnoreCase()) {
        GTEST_SKIP() << "this file system keeps names that differ only in letter case apart";
    }
    TempFolder root;
    const GameFolderBuilder game(root, "EAW");
    game.gameFile("P109E.3dz", "new 3dz");
    game.gameFile(".paintloupe-undo/1-p109e.3DZ", "old 3dz");
    game.gameFile(".paintloupe-undo/journal.txt",
                  journalOf(linesOf({header, {"keep 1-p109e.3DZ p109e.3DZ"}})));

    const RecoveryOutcome outcome = recoverInterruptedInstallation(game.game());

    EXPECT_EQ(outcome.result, RecoveryOutcome::Result::RolledBack) << outcome.message;
    EXPECT_EQ(snapshotOf(game.game()), (FolderSnapshot{{"p109e.3DZ", "old 3dz"}}));
}

} // namespace
} // namespace ptl::test
