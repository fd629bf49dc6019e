// SPDX-License-Identifier: GPL-3.0-or-later
// The journal of one installation or restore (transaction/Journal.h): the
// transaction's journal with this program's first line and header, and skin
// files as the files its steps name:
//   Paintloupe installation 3         2 in the releases before, without sizes
//   skin 37
//   plane 109E
//   program Paintloupe                the program's folder in the game folder
//   planes 190A 109F                  other planes whose files it may delete or
//                                     write (their Load files, by the deletions)
//   restore undo                      putting kept files back, not a skin
//                                     (original, undo, redo)
//   keep 1-P109E03.tpc P109E03.tpc 9  ... the transaction's steps ...
//   set step-4                        its staged step joins the plane's history
//   set step-2:190A                   the same for another plane's history
//   set original                      its staged original set replaces the old one
//   complete 9
#pragma once

#include "install/transaction/Journal.h"
#include "install/transaction/TransactionWords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ptl {

struct JournalHeader {
    std::int16_t skin = 0;
    std::string plane;
    std::string program = {};   // empty: no kept sets for this game folder
    std::string restoring = {}; // "original", "undo", "redo", or empty
    // Other planes whose files the change may delete or write.
    std::vector<std::string> otherPlanes = {};
};

struct JournalContent {
    bool begun = false; // its first line is there
    std::optional<std::int16_t> skin;
    std::string plane;
    std::string program;
    std::string restoring;
    std::vector<std::string> otherPlanes;
    std::vector<JournalEntry> entries; // in the order they were written
    bool complete = false;
    // A whole line that does not prove itself or names what no installation
    // of ours writes: nothing may be undone by guess.
    bool damaged = false;
    bool sized = false; // its steps carry sizes (the releases before wrote none)
};

// The words of the texts of an installation's or a restore's transaction.
inline constexpr TransactionWords gameFolderWords{"game folder", "installation",
                                                  "Close the game and try again."};

// The planes other than plane that the files of those names belong to
// (planeOfFile), each once: what the header declares.
std::vector<std::string> otherPlanesOf(const std::vector<std::string>& names,
                                       std::string_view plane);

// The header's lines, the first one included.
std::vector<std::string> journalHeaderTexts(const JournalHeader& header);

// A journal with sizes that names a file of a plane it does not declare
// (its own, its header's other planes, those it sets steps for) is damaged:
// the file is another plane's, which no change for this plane touches.
// A whole journal as an installation writes it (a Complete entry gives the
// "complete" line with its count), and one read back, each line checked.
// Entries without their sizes give a journal of the format before, as the
// releases before wrote it.
std::string journalText(const JournalHeader& header, const std::vector<JournalEntry>& entries);
JournalContent parseJournal(std::string_view text);

} // namespace ptl
