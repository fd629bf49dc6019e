// The journal of one installation: a small text file in the installation's
// own hidden folder inside the game folder, written before the first change
// and added to before every step, each addition on the disk before the step
// is taken. Whatever ends the program, the journal names everything the
// installation may have changed, so that the next start can undo it.
//
// The folder's name is the same for every installation in a game folder, so
// a later start finds it. It holds the journal, the game files the
// installation replaced or deleted ("<n>-<name>", the same file under a
// second name or moved there) and the temporary files of the copies.
//
// The file is one line per fact, names percent-encoded, each line ending in
// a blank, a checksum and '\n':
//   Paintloupe installation 2
//   skin 37
//   plane 109E
//   program Paintloupe                the program's folder in the game folder
//   restore previous                  putting a kept set back, not a skin
//   keep 1-P109E03.tpc P109E03.tpc    a game file, kept under the first name
//   temp .ptl-2.tmp                   a temporary file of a copy
//   create P109E02.tpc                a game file the installation makes
//   set previous                      its staged kept set replaces the old one
//   set previous:190A                 the same for another plane's set
//   complete 9                        nothing is to be undone any more; the
//                                     count of the lines before it
// The checksum of a line is the CRC-32 of every line's text up to and with
// its own, so that a line changed, lost, moved or taken from another journal
// breaks the chain. A line without its '\n' was cut short by the end of the
// program and was not acted on. A journal cut at a line end cannot be told
// from one whose installation was killed there: so nothing in the keeping
// folder goes unless the journal names it (InstallUndo.h).
#pragma once

#include "platform/Failure.h"
#include "platform/NativeFiles.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ptl {

inline constexpr std::string_view keepingFolderName = ".paintloupe-undo";
inline constexpr std::string_view journalFileName = "journal.txt";
// The journal of a completed change takes this name before the keeping
// folder is cleared: a name that no cut of the file can take back.
inline constexpr std::string_view completedJournalName = "complete.txt";

std::filesystem::path keepingFolderIn(const std::filesystem::path& gameFolder);

struct JournalEntry {
    enum class Kind { Keep, Temporary, Create, SetKept, DropKept, Complete };
    Kind kind = Kind::Complete;
    // The game file (Keep, Create), the temporary file, or the part of the
    // plane's kept files (SetKept, DropKept: KeptSkins.h).
    std::string name;
    std::string kept; // Keep: the name in the keeping folder

    friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

struct JournalHeader {
    std::int16_t skin = 0;
    std::string plane;
    std::string program = {};   // empty: no kept sets for this game folder
    std::string restoring = {}; // the kept set being put back, or empty
};

struct JournalContent {
    bool begun = false; // its first line is there
    std::optional<std::int16_t> skin;
    std::string plane;
    std::string program;
    std::string restoring;
    std::vector<JournalEntry> entries; // in the order they were written
    bool complete = false;
    // A whole line that does not prove itself or names what no installation
    // of ours writes: nothing may be undone by guess.
    bool damaged = false;
};

// The lines a journal is made of, each given its checksum as it is added.
class JournalLines {
public:
    // "<text> <checksum>\n"
    std::string add(std::string_view text);
    std::size_t count() const { return count_; }

private:
    std::uint32_t crc_ = 0;
    std::size_t count_ = 0;
};

// Names as the journal (and the kept sets' manifests) write them, and back:
// nothing unless the text is one plain file name.
std::string encodedName(std::string_view name);
std::optional<std::string> plainNameFromText(std::string_view text);

// A whole journal as an installation writes it (a Complete entry gives the
// "complete" line with its count), and one of any lines, each checked.
std::string journalText(const JournalHeader& header, const std::vector<JournalEntry>& entries);
std::string checkedLines(const std::vector<std::string>& texts);
JournalContent parseJournal(std::string_view text);

// Writes the journal of the installation running in this process.
class JournalWriter {
public:
    explicit JournalWriter(std::filesystem::path gameFolder);

    // Makes the keeping folder and the journal, with its header.
    MaybeFailure begin(const JournalHeader& header);
    // Adds the entries in one write that is on the disk when this returns.
    // After a failed addition every later one fails too, so that the file
    // never holds a line glued to a half-written one.
    MaybeFailure record(const std::vector<JournalEntry>& entries);
    // Lets go of the file (it stays on the disk).
    void close();

    const std::vector<JournalEntry>& entries() const { return entries_; }
    const std::filesystem::path& keepingFolder() const { return keepingFolder_; }
    bool begun() const { return begun_; }

private:
    std::filesystem::path gameFolder_;
    std::filesystem::path keepingFolder_;
    std::unique_ptr<platform::native::JournalHandle> handle_;
    JournalLines lines_;
    std::vector<JournalEntry> entries_;
    bool begun_ = false;
    MaybeFailure broken_; // the failure that broke the file, for every later addition
};

} // namespace ptl
