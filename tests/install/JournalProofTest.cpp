// SPDX-License-Identifier: GPL-3.0-or-later
// The journal lies in the game folder, where a disk check, a sync tool or a
// player may cut or change it. An installation is killed at several points,
// its journal is then damaged in every way in the table, and the start-up
// recovery runs: it may change only what the lines it can verify name, may
// lose no file of the player's, and its box must tell what it did.
#include "ChildProcess.h"
#include "FolderSnapshot.h"
#include "install/InstallJournal.h"
#include "install/InstallRecovery.h"
#include "platform/os/FaultInjection.h"
#include "platform/os/NativeFiles.h"
#include "support/GameFolderBuilder.h"
#include "support/PlatformRules.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

// Relative to the game folder and spelled with forward slashes, so that it serves both as a key
// into a snapshot and as a name for the builder.
const std::string journalPath = ".paintloupe-undo/journal.txt";

fs::path makeGame(const TempFolder& root, const std::string& folder)
{
    // The folder must come out the same at each call: the snapshot of the reference folder is
    // later compared with copies made from the killed ones.
    const GameFolderBuilder game(root, folder);
    game.gameFile("eaw.ini", "[eaw]\n");
    game.gameFile("Paintloupe/PtL31.exe", "program");
    game.descriptor(37, Descriptor::quotedLine("109E", "Yellow 7").withLineFeeds());
    game.skinFile(37, "P109E01.tpc", "new tpc 01");
    game.skinFile(37, "P109E02.tpc", "new tpc 02");
    game.skinFile(37, "P109E.3dz", "new 3dz");
    game.skinFile(37, "Load109E.dat", "new load");
    // The old files cover different cases: P109E01.tpc has a new file of the same name,
    // P109E03.tpc has none, p109e.3DZ differs from its new file in letter case, and Load190A.dat
    // belongs to another plane.
    for (const auto& [name, content] : {std::pair{"P109E01.tpc", "old tpc 01"},
                                        {"P109E03.tpc", "old tpc 03"},
                                        {"p109e.3DZ", "old 3dz"},
                                        {"Load190A.dat", "other plane's load"},
                                        {"VCG_109E.dat", "old vcg"}}) {
        game.gameFile(name, content);
    }
    return game.game();
}

ChildJob jobFor(const fs::path& game)
{
    // The reference run and the killed runs share this job and differ only in killAfter, so an
    // operation count taken from one is meaningful for the others.
    ChildJob job;
    job.game = game;
    job.keepsSets = true;
    return job;
}

// Every file's bytes must still be somewhere: in the game folder, in the
// keeping folder or in a kept set.
void expectNothingLost(const FolderSnapshot& before, const FolderSnapshot& now)
{
    // Compared by content alone, because a file moved into the keeping folder or a set may have
    // another name there. The old files all have different bytes, so one cannot stand in for
    // another.
    std::multiset<std::string> contents;
    for (const auto& [name, content] : now) {
        contents.insert(content);
    }
    for (const auto& [name, content] : before) {
        if (!name.starts_with("Addons")) {
            EXPECT_TRUE(contents.contains(content)) << name << " is lost";
        }
    }
}

// Whether a path of the game folder is one that a verified step names (in
// any letter case where the file system ignores it).
bool namedBy(const JournalContent& content, const std::string& exactPath)
{
    const auto same = [](std::string text) {
        if (fileNamesIgnoreCase()) {
            for (char& c : text) {
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
        }
        return text;
    };
    const std::string path = same(exactPath);
    // (Kept/190A/ is the folder of the history that Load190A.dat's
    // deletion starts; made empty, it goes with the recovery's tidying.)
    for (const char* own :
         {".paintloupe-undo/journal.txt", ".paintloupe-undo/complete.txt", ".paintloupe-undo/",
          "Paintloupe/Kept/", "Paintloupe/Kept/109E/", "Paintloupe/Kept/190A/"}) {
        if (path == same(own)) {
            return true;
        }
    }
    // Parts staged or retired are the recovery's to tidy once its journal
    // names the plane's kept files.
    // So are the folders a change made for them, of any plane.
    const std::string kept = same("Paintloupe/Kept/");
    if (!content.program.empty() && path.starts_with(kept)) {
        const std::string inKept = path.substr(kept.size());
        const auto slash = inKept.find('/');
        const std::string inPlane = slash == std::string::npos ? "" : inKept.substr(slash + 1);
        if (slash != std::string::npos &&
            (inPlane.empty() || inPlane.starts_with(".new-") || inPlane.starts_with(".old-") ||
             inPlane.starts_with(".NEW-") || inPlane.starts_with(".OLD-"))) {
            return true;
        }
    }
    for (const JournalEntry& entry : content.entries) {
        switch (entry.kind) {
        case JournalEntry::Kind::Keep:
            if (path == same(entry.name) || path == same(".paintloupe-undo/" + entry.kept)) {
                return true;
            }
            break;
        case JournalEntry::Kind::Create:
            if (path == same(entry.name)) {
                return true;
            }
            break;
        case JournalEntry::Kind::Temporary:
            if (path == same(".paintloupe-undo/" + entry.name)) {
                return true;
            }
            break;
        case JournalEntry::Kind::SetPart:
        case JournalEntry::Kind::DropPart: {
            // "previous", or "previous:190A" for another plane's set.
            const auto colon = entry.name.find(':');
            const std::string part = entry.name.substr(0, colon);
            const std::string plane =
                colon == std::string::npos ? content.plane : entry.name.substr(colon + 1);
            const std::string planeFolder = "Paintloupe/Kept/" + plane + "/";
            if (path == same(planeFolder)) {
                return true;
            }
            for (const char* form : {"", ".new-", ".old-"}) {
                if (path.starts_with(same(planeFolder + std::string(form) + part))) {
                    return true;
                }
            }
            break;
        }
        case JournalEntry::Kind::Complete:
        case JournalEntry::Kind::FailedCopy:
            break;
        }
    }
    return false;
}

// A copy's temporary file that the recovery removed although the journal no
// longer names it: a copy of a store file, which no game file left shares.
bool isLeftoverCopy(const std::string& path, const FolderSnapshot& damaged,
                    const FolderSnapshot& now)
{
    const std::string folder = ".paintloupe-undo/";
    return path.starts_with(folder) && isTemporaryName(path.substr(folder.size())) &&
           !now.contains(path) && std::none_of(now.begin(), now.end(), [&](const auto& file) {
               return file.second == damaged.at(path) && !file.first.starts_with("Addons/") &&
                      !file.first.starts_with(folder);
           });
}

struct Damage {
    std::string name;
    std::string journal;
    // Whether a whole line fails to prove itself (or the file is too big to
    // be a journal of ours): then nothing may change. Otherwise the form is
    // a journal cut at a line end, or one whose last line was cut short.
    bool damaged;
    // Only the end is gone, as a disk check or a sync tool may leave it.
    bool cut = false;
    // Well-formed lines that the game folder does not bear out: nothing may
    // change, and the box must say this of them.
    std::string forgedSays = {};
};

// The texts of a journal's whole lines, their checksums taken off.
std::vector<std::string> lineTexts(const std::string& journal)
{
    std::vector<std::string> texts;
    for (std::size_t at = 0, end = journal.find('\n'); end != std::string::npos;
         at = end + 1, end = journal.find('\n', at)) {
        texts.push_back(journal.substr(at, end - at - 9)); // " XXXXXXXX"
    }
    return texts;
}

// The journal as the kill left it, with lines changed, added or put in that
// prove themselves, as a tool that puts back or merges lines might leave it.
std::vector<Damage> forgedForms(const std::string& journal, const FolderSnapshot& atTheKill)
{
    std::vector<Damage> forms;
    const std::vector<std::string> texts = lineTexts(journal);
    const auto says = [&](const std::string& word) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& text) { return text.starts_with(word); });
    };
    if (says("complete")) {
        return forms;
    }
    // The last kept or made file that is there, with one byte more.
    for (std::size_t i = texts.size(); i-- > 0;) {
        std::vector<std::string> words;
        for (std::size_t from = 0; from <= texts[i].size();) {
            const std::size_t blank = std::min(texts[i].find(' ', from), texts[i].size());
            words.push_back(texts[i].substr(from, blank - from));
            from = blank + 1;
        }
        const bool kept =
            words.size() == 4 && words[0] == "keep" &&
            (atTheKill.contains(".paintloupe-undo/" + words[1]) || atTheKill.contains(words[2]));
        const bool made = words.size() == 3 && words[0] == "create" && atTheKill.contains(words[1]);
        if (kept || made) {
            const std::string size = std::to_string(std::stoull(words.back()) + 1);
            std::vector<std::string> changed = texts;
            changed[i] = texts[i].substr(0, texts[i].rfind(' ') + 1) + size;
            forms.push_back({"forged: a size one byte over in line " + std::to_string(i + 1),
                             checkedLines(changed), false, false,
                             "where its record says " + size + " bytes."});
            break;
        }
    }
    std::vector<std::string> keptElsewhere = texts;
    keptElsewhere.emplace_back("keep 99-P109E09.tpc P109E09.tpc 5");
    forms.push_back({"forged: a kept name that the folder does not hold",
                     checkedLines(keptElsewhere), false, false,
                     "P109E09.tpc is neither in the game folder nor kept in"});
    // "complete" after lines written before its parts are staged: the change
    // was half done there.
    const auto header = static_cast<std::size_t>(
        std::find_if(texts.begin() + 1, texts.end(),
                     [](const std::string& text) {
                         return !text.starts_with("skin ") && !text.starts_with("plane ") &&
                                !text.starts_with("program ") && !text.starts_with("planes ") &&
                                !text.starts_with("restore ");
                     }) -
        texts.begin());
    std::size_t halfDone = header; // the lines before the first "set"
    while (halfDone < texts.size() && !texts[halfDone].starts_with("set ")) {
        ++halfDone;
    }
    // Every other line (each kind of step is among them), and the last.
    for (std::size_t lines = header; lines <= halfDone; ++lines) {
        if ((lines - header) % 2 != 0 && lines != halfDone) {
            continue;
        }
        std::vector<std::string> completed(texts.begin(),
                                           texts.begin() + static_cast<std::ptrdiff_t>(lines));
        completed.push_back("complete " + std::to_string(lines));
        forms.push_back({"forged: complete after line " + std::to_string(lines),
                         checkedLines(completed), false, false,
                         "It says that the installation had completed, but "});
    }
    return forms;
}

// The steps of a journal's whole lines, read here as the installation wrote
// them (plain names, no encoding needed), never by the parser under test:
// only for forms that are not damaged, whose whole lines are the job's own.
JournalContent stepsWritten(const std::string& journal)
{
    JournalContent content;
    for (std::size_t at = 0, end = journal.find('\n'); end != std::string::npos;
         at = end + 1, end = journal.find('\n', at)) {
        std::string line = journal.substr(at, end - at);
        if (line.ends_with('\r')) {
            line.pop_back();
        }
        std::vector<std::string> words;
        for (std::size_t from = 0; from <= line.size();) {
            const std::size_t blank = std::min(line.find(' ', from), line.size());
            words.push_back(line.substr(from, blank - from));
            from = blank + 1;
        }
        words.pop_back(); // the checksum
        using Kind = JournalEntry::Kind;
        if (words.size() == 2 && words[0] == "plane") {
            content.plane = words[1];
        } else if (words.size() == 2 && words[0] == "program") {
            content.program = words[1];
        } else if ((words.size() == 3 || words.size() == 4) && words[0] == "keep") {
            // (with the size of the kept file after the name)
            content.entries.push_back({Kind::Keep, words[2], words[1]});
        } else if ((words.size() == 2 || words.size() == 3) && words[0] == "create") {
            content.entries.push_back({Kind::Create, words[1], {}});
        } else if (words.size() == 2 && words[0] == "temp") {
            content.entries.push_back({Kind::Temporary, words[1], {}});
        } else if (words.size() == 2 && (words[0] == "set" || words[0] == "drop")) {
            content.entries.push_back(
                {words[0] == "set" ? Kind::SetPart : Kind::DropPart, words[1], {}});
        }
    }
    return content;
}

// The table: the journal as the kill left it, damaged every way.
std::vector<Damage> damagedForms(const std::string& journal)
{
    std::vector<Damage> forms;
    const auto lastEnd = journal.rfind('\n', journal.size() - 2);
    for (std::size_t end = journal.find('\n'); end != std::string::npos;
         end = journal.find('\n', end + 1)) {
        forms.push_back(
            {"cut after byte " + std::to_string(end), journal.substr(0, end + 1), false, true});
    }
    forms.push_back({"empty", "", false});
    for (std::size_t at = lastEnd + 1; at + 1 < journal.size(); ++at) {
        forms.push_back(
            {"last line cut at byte " + std::to_string(at), journal.substr(0, at), false, true});
    }
    std::string crlf;
    for (const char c : journal) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    forms.push_back({"CR LF", crlf, false});
    forms.push_back({"garbage line at the end", journal + "%&/()=?\n", true});
    forms.push_back({"garbage in place of a line",
                     journal.substr(0, journal.find('\n') + 1) + "skin 999 DEADBEEF\n" +
                         journal.substr(journal.find('\n', journal.find('\n') + 1) + 1),
                     true});
    std::string changed = journal;
    changed[journal.find("plane") + 6] = 'X';
    forms.push_back({"a changed byte", changed, true});
    std::string nuls = journal;
    for (std::size_t i = lastEnd + 1; i + 1 < nuls.size(); ++i) {
        nuls[i] = '\0';
    }
    forms.push_back({"NUL bytes in the last line", nuls, true});
    // Without a line end after them: a last line cut short.
    forms.push_back({"NUL bytes after the last line", journal + std::string(64, '\0'), false});
    forms.push_back({"a line twice", journal + journal.substr(lastEnd + 1), true});
    forms.push_back({"huge", journal + std::string(5 << 20, 'x') + "\n", true});
    // Whole journals with good checksums that name what no installation of
    // ours touches.
    const std::vector<std::string> head{"Paintloupe installation 2", "skin 37", "plane 109E",
                                        "program Paintloupe"};
    for (const char* line :
         {"create eaw.ini", "keep 1-eaw.ini eaw.ini", "create ..", "create %2Fetc%2Fpasswd",
          "keep 1-x ../P109E01.tpc", "create Paintloupe", "temp journal.txt", "temp eaw.ini",
          "keep 9-P109E03.tpc P109E01.tpc", "drop everything"}) {
        std::vector<std::string> texts = head;
        texts.emplace_back(line);
        forms.push_back({std::string("foreign: ") + line, checkedLines(texts), true});
    }
    forms.push_back({"an old journal without checksums",
                     "Paintloupe installation 1\nskin 37\nplane 109E\ncreate P109E02.tpc\n", true});
    return forms;
}

// A copy of the folder as the kill left it, files with two names (a new file
// and its temporary name) as two names of one file again.
void copyTree(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to);
    std::vector<std::pair<fs::path, fs::path>> linked; // original, copy
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator();
         ++it) {
        const fs::path copy = to / fs::relative(it->path(), from);
        if (it->is_directory()) {
            fs::create_directory(copy);
            continue;
        }
        const auto earlier = std::find_if(linked.begin(), linked.end(), [&](const auto& original) {
            return platform::native::sameFile(original.first, it->path());
        });
        if (earlier != linked.end()) {
            fs::create_hard_link(earlier->second, copy);
            continue;
        }
        fs::copy_file(it->path(), copy);
        if (platform::native::nameCount(it->path()) > 1) {
            linked.emplace_back(it->path(), copy);
        }
    }
}

TEST(JournalProof, ACutOrDamagedJournalChangesOnlyWhatItsVerifiedLinesName)
{
    TempFolder root;
    const fs::path reference = makeGame(root, "reference/EAW");
    const FolderSnapshot before = snapshotOf(reference);
    platform::countOperationsFromHere();
    runJob(jobFor(reference));
    const std::size_t total = platform::changingOperationsSoFar();
    const FolderSnapshot after = snapshotOf(reference);
    ASSERT_GT(total, 40u);

    std::size_t tried = 0;
    std::size_t stuck = 0;
    std::size_t cutsPutBack = 0;
    std::size_t forgedTried = 0;
    for (const std::size_t k : {total / 5, total / 3, total / 2, 2 * total / 3, total - 6}) {
        SCOPED_TRACE("killed after operation " + std::to_string(k));
        const fs::path killed = makeGame(root, "killed-" + std::to_string(k) + "/EAW");
        ChildJob job = jobFor(killed);
        job.killAfter = k;
        ASSERT_EQ(runInChild(job), platform::killExitCode);
        const FolderSnapshot atTheKill = snapshotOf(killed);
        if (!atTheKill.contains(journalPath)) {
            continue;
        }
        std::vector<Damage> forms = damagedForms(atTheKill.at(journalPath));
        for (Damage& forged : forgedForms(atTheKill.at(journalPath), atTheKill)) {
            forms.push_back(std::move(forged));
        }
        for (const Damage& damage : forms) {
            SCOPED_TRACE(damage.name);
            const fs::path game = root.path() / "try" / "EAW";
            fs::remove_all(game.parent_path());
            copyTree(killed, game);
            GameFolderBuilder(root, "try/EAW").gameFile(journalPath, damage.journal);
            const FolderSnapshot damaged = snapshotOf(game);
            const bool forged = !damage.forgedSays.empty();
            const JournalContent verified =
                damage.damaged || forged ? JournalContent{} : stepsWritten(damage.journal);
            // A cut that took only lines of temporary files took no step
            // from the game folder's files.
            const std::vector<JournalEntry> written =
                stepsWritten(atTheKill.at(journalPath)).entries;
            const bool onlyTemporaryLinesLost =
                damage.cut && !damage.damaged && verified.entries.size() <= written.size() &&
                std::all_of(written.begin() + static_cast<std::ptrdiff_t>(verified.entries.size()),
                            written.end(), [](const JournalEntry& entry) {
                                return entry.kind == JournalEntry::Kind::Temporary;
                            });

            const RecoveryOutcome recovery = recoverInterruptedInstallation(game);
            const FolderSnapshot now = snapshotOf(game);
            ++tried;

            expectNothingLost(before, now);
            if (damage.damaged) {
                EXPECT_EQ(now, damaged) << "a journal that cannot be verified changed files";
            }
            if (forged) {
                ++forgedTried;
                EXPECT_EQ(now, damaged) << "a journal the folder does not bear out changed files";
                EXPECT_EQ(recovery.result, RecoveryOutcome::Result::Stuck);
                EXPECT_NE(recovery.message.find("\nIts record of the steps does not match the "
                                                "game folder:"),
                          std::string::npos)
                    << recovery.message;
                EXPECT_NE(recovery.message.find(damage.forgedSays), std::string::npos)
                    << recovery.message;
            }
            for (const FolderSnapshot* side : {&damaged, &now}) {
                for (const auto& [name, content] : *side) {
                    const FolderSnapshot& other = side == &now ? damaged : now;
                    const auto found = other.find(name);
                    if (found == other.end() || found->second != content) {
                        EXPECT_TRUE(namedBy(verified, name) ||
                                    (side == &damaged && isLeftoverCopy(name, damaged, now)))
                            << name << " changed unnamed";
                    }
                }
            }
            if (onlyTemporaryLinesLost) {
                EXPECT_EQ(now, before) << recovery.message;
            }
            if (damage.cut && now == before) {
                ++cutsPutBack;
                EXPECT_NE(recovery.result, RecoveryOutcome::Result::Stuck) << recovery.message;
                EXPECT_EQ(recovery.message.find("could not be put back"), std::string::npos)
                    << recovery.message;
                EXPECT_FALSE(fs::exists(game / ".paintloupe-undo")) << "left to delete by hand";
            }
            // The copies' temporary files are no game files to be put back.
            EXPECT_EQ(recovery.message.find(".ptl-"), std::string::npos) << recovery.message;
            EXPECT_EQ(recovery.message.find(":\nPaintloupe will try again"), std::string::npos)
                << "an empty list: " << recovery.message;
            switch (recovery.result) {
            case RecoveryOutcome::Result::RolledBack:
                EXPECT_EQ(now, before) << recovery.message;
                break;
            case RecoveryOutcome::Result::ClearedAway:
                EXPECT_EQ(recovery.message, "");
                EXPECT_TRUE(now == before || now == after);
                break;
            case RecoveryOutcome::Result::Stuck:
                ++stuck;
                EXPECT_NE(recovery.message.find(
                              platform::native::textFromPath(game / ".paintloupe-undo")),
                          std::string::npos)
                    << recovery.message;
                EXPECT_EQ(now.at(journalPath), damage.journal);
                EXPECT_NE(now, before);
                break;
            case RecoveryOutcome::Result::NothingToDo:
            case RecoveryOutcome::Result::Running:
                ADD_FAILURE() << "unexpected result";
                break;
            }
        }
    }
    std::cout << "[ journals ] " << tried << " damaged journals tried, " << stuck
              << " left the files where they were with a box, " << cutsPutBack
              << " cut ones put the folder back as before, " << forgedTried
              << " forged ones refused\n";
    EXPECT_GT(forgedTried, 20u);
    EXPECT_GT(stuck, 0u);
    EXPECT_GT(cutsPutBack, 0u);
}

// Where the pause at "complete" copies the game folder from and to.
fs::path copiedFrom;
fs::path copiedTo;
void copyTheGameFolder()
{
    copyTree(copiedFrom, copiedTo);
}

// A .3dz copy that fails after its plan was recorded is passed over, and the
// change completes: cut right then, its journal is borne out by the folder
// (the plan's steps were never taken, and its journal says why), so the
// next start finishes it as the installation would have.
TEST(JournalProof, ACompletedInstallationWithAPassedOverCopyIsFinishedAtTheNextStart)
{
    TempFolder root;
    const fs::path game = makeGame(root, "game/EAW");
    copiedFrom = game;
    copiedTo = root.path() / "cut" / "EAW";
    platform::armFault(platform::FaultPoint::Read, "37_P109E.3dz", makeFailure(failure::deviceIo));
    platform::armPause("complete", copyTheGameFolder);
    runJob(jobFor(game));
    const FolderSnapshot after = snapshotOf(game);
    ASSERT_TRUE(fs::exists(copiedTo / journalPath)) << "the pause was not reached";

    const RecoveryOutcome recovery = recoverInterruptedInstallation(copiedTo);

    EXPECT_EQ(recovery.result, RecoveryOutcome::Result::ClearedAway) << recovery.message;
    EXPECT_EQ(snapshotOf(copiedTo), after);
}

} // namespace
} // namespace ptl::test
