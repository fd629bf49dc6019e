// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of one transaction on the files of one folder: a small text
// file in the transaction's own hidden keeping folder inside that folder
// (KeepingFolder.h),
// written before the first change and added to before every step, each
// addition on the disk before the step is taken. Whatever ends the program,
// the journal names everything the transaction may have changed, so that the
// next start can undo it.
//
// The file is one line per fact, names percent-encoded, each line ending in
// a blank, a checksum and '\n'. A first line names the format, the header
// lines of the layer that runs the transaction follow, then its steps:
//   keep 1-P109E03.tpc P109E03.tpc    a file, kept under the first name
//   temp .ptl-2.tmp                   a temporary file of a copy
//   create P109E02.tpc                a file the transaction makes
//   failed .ptl-2.tmp 2               the copy through that temporary file
//                                     failed; the 2 lines of its plan before
//                                     the temporary file's name what it may
//                                     have done, and the change went on
//   set previous                      a staged part takes its place at the end
//   drop previous                     a part goes at the end
//   complete 9                        nothing is to be undone any more; the
//                                     count of the lines before it
// The checksum of a line is the CRC-32 of every line's text up to and with
// its own, so that a line changed, lost, moved or taken from another journal
// breaks the chain. A line without its '\n' was cut short by the end of the
// program and was not acted on. A journal cut at a line end cannot be told
// from one whose transaction was killed there: so nothing in the keeping
// folder goes unless the journal names it (Undo.h).
//
// The journals written now carry the size of every file kept and made
// after its name ("keep 1-P109E03.tpc P109E03.tpc 1024", "create
// P109E02.tpc 2048"), so that the folder can be checked against them before
// anything is undone or cleared (JournalCheck.h); those of the format before,
// without sizes and failed copies, are still read.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ptl {

struct JournalEntry {
    enum class Kind { Keep, Temporary, Create, SetPart, DropPart, Complete, FailedCopy };
    Kind kind = Kind::Complete;
    // The file (Keep, Create), the temporary file, or the part of the layer
    // above that is swapped in or dropped at the end (SetPart, DropPart).
    std::string name;
    std::string kept; // Keep: the name in the keeping folder
    // Keep, Create: the bytes of the file kept or made (none in a journal
    // of the format before).
    std::optional<std::uint64_t> size = {};
    // FailedCopy: the lines of the copy's plan before its temporary file's.
    std::size_t planLines = 0;

    friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

// The lines a journal is made of, each given its checksum as it is added.
class JournalLines {
public:
    // "<text> <checksum>\n"
    std::string add(std::string_view text);
    // A step's line (entryLineText).
    std::string addEntry(const JournalEntry& entry);
    std::size_t count() const { return count_; }

private:
    std::uint32_t crc_ = 0;
    std::size_t count_ = 0;
};

// What the layer that runs a transaction adds to its journal's format: its
// first line, its header lines, and which names its steps may carry.
struct JournalFormat {
    std::string_view firstLine;
    // The first line of the format before, whose lines carry no sizes.
    std::string_view earlierFirstLine;
    // Reads one header line ("word rest"); false when it is none of its own.
    std::function<bool(std::string_view word, std::string_view rest)> headerLine;
    // Whether the header read so far lets steps follow.
    std::function<bool()> headerWhole;
    // The files a Keep or Create may name.
    std::function<bool(std::string_view)> isFileName;
    // The parts a SetPart or DropPart may name.
    std::function<bool(std::string_view)> isPartName;
};

// What a journal proves of its transaction.
struct JournalRecord {
    bool begun = false;                // its first line is there
    std::vector<JournalEntry> entries; // in the order they were written
    bool complete = false;
    // A whole line that does not prove itself or names what no transaction
    // of ours writes: nothing may be undone by guess.
    bool damaged = false;
    bool sized = false; // written in the format with sizes
};
JournalRecord parseJournalWith(std::string_view text, const JournalFormat& format);

// ".ptl-<n>.tmp": the name of a copy's temporary file in the keeping folder.
bool isTemporaryName(std::string_view name);

// A step's line (a Complete entry gives the "complete" line with its count).
std::string entryLineText(const JournalEntry& entry, std::size_t linesBefore);
// Lines of any text, each checked.
std::string checkedLines(const std::vector<std::string>& texts);

} // namespace ptl
