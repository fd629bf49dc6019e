// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/transaction/JournalWriter.h"

#include "install/transaction/Durability.h"

namespace ptl {

namespace native = platform::native;

MaybeFailure JournalWriter::begin(const std::vector<std::string>& headerTexts)
{
    if (auto failed = native::createJournal(folders_.inKeeping(journalFileName), handle_)) {
        return failed;
    }
    std::string text;
    for (const std::string& line : headerTexts) {
        text += lines_.add(line);
    }
    if (auto failed = handle_->append(text)) {
        broken_ = failed;
        return failed;
    }
    return durable::journalBegun(folders_);
}

MaybeFailure JournalWriter::record(const std::vector<JournalEntry>& entries)
{
    if (broken_) {
        return broken_;
    }
    if (!handle_) {
        return makeFailure(failure::pathFileAccess);
    }
    // Counted on a copy: a failed addition adds nothing.
    JournalLines lines = lines_;
    std::string text;
    for (const JournalEntry& entry : entries) {
        text += lines.addEntry(entry);
    }
    if (auto failed = handle_->append(text)) {
        broken_ = failed;
        return failed;
    }
    lines_ = lines;
    return std::nullopt;
}

} // namespace ptl
