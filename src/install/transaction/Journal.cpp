// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/transaction/Journal.h"

#include "install/transaction/JournalNames.h"

#include <algorithm>
#include <charconv>

namespace ptl {

namespace {

// CRC-32 (the polynomial of zip and PNG), continued from an earlier value.
std::uint32_t crcContinued(std::uint32_t crc, std::string_view bytes)
{
    // Inverted here and again on return, so that a call can continue an earlier result: the value
    // after "a", continued with "b", equals that of "ab". A start of 0 becomes all ones.
    crc = ~crc;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) {
            // The subtraction gives a mask of all ones when the lowest bit is set and zero
            // otherwise, so the polynomial is applied without a branch.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

bool isNumber(std::string_view text)
{
    // The empty text needs its own test, since all_of holds for it. Nine digits stay below the
    // limit of a 32-bit int.
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "<n>-<name>", as FileTransaction::keepEntry names a kept file.
bool isKeptNameFor(std::string_view kept, std::string_view name)
{
    // The first dash ends the number, because the name may hold dashes itself: "1-a-b.tpc" gives
    // "1" and "a-b.tpc".
    const auto dash = kept.find('-');
    return dash != std::string_view::npos && isNumber(kept.substr(0, dash)) &&
           kept.substr(dash + 1) == name;
}

} // namespace

// ".ptl-<n>.tmp", the temporary files of the copies.
bool isTemporaryName(std::string_view name)
{
    constexpr std::string_view head = ".ptl-";
    constexpr std::string_view tail = ".tmp";
    // The strict size test comes first: it leaves at least one character for the number and keeps
    // the subtraction from wrapping. ".ptl-2.tmp" has 10 characters against 9, which leaves "2".
    return name.size() > head.size() + tail.size() && name.starts_with(head) &&
           name.ends_with(tail) &&
           isNumber(name.substr(head.size(), name.size() - head.size() - tail.size()));
}

namespace {

// "word rest" split at the first blank.
std::pair<std::string_view, std::string_view> firstWord(std::string_view line)
{
    const auto blank = line.find(' ');
    if (blank == std::string_view::npos) {
        return {line, {}};
    }
    return {line.substr(0, blank), line.substr(blank + 1)};
}

// A file the journal names: one the transaction deletes or writes.
std::optional<std::string> fileName(std::string_view text, const JournalFormat& format)
{
    auto name = plainNameFromText(text);
    return name && format.isFileName(*name) ? name : std::nullopt;
}

// "<name> <size>" in the format with sizes, "<name>" in the one before.
std::optional<std::pair<std::string_view, std::optional<std::uint64_t>>>
nameAndSize(std::string_view rest, bool sized)
{
    if (!sized) {
        return std::make_pair(rest, std::optional<std::uint64_t>());
    }
    const auto blank = rest.rfind(' ');
    if (blank == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view digits = rest.substr(blank + 1);
    std::uint64_t size = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), size);
    if (digits.empty() || digits.size() > 19 || error != std::errc() ||
        end != digits.data() + digits.size() || (digits.size() > 1 && digits.front() == '0')) {
        return std::nullopt;
    }
    return std::make_pair(rest.substr(0, blank), std::optional<std::uint64_t>(size));
}

// "failed <temporary> <n>": the temporary file of an earlier copy, the n
// lines before its own being that copy's keeps and the file it makes.
std::optional<JournalEntry> failedCopy(std::string_view rest, const JournalRecord& record)
{
    const auto [text, count] = firstWord(rest);
    const auto name = plainNameFromText(text);
    if (!name || !isTemporaryName(*name) || count.empty() || !isNumber(count)) {
        return std::nullopt;
    }
    const auto& entries = record.entries;
    const auto temporary = std::find_if(entries.rbegin(), entries.rend(), [&](const auto& entry) {
        return entry.kind == JournalEntry::Kind::Temporary && entry.name == *name;
    });
    std::size_t lines = 0;
    (void)std::from_chars(count.data(), count.data() + count.size(), lines);
    if (temporary == entries.rend() ||
        static_cast<std::size_t>(entries.rend() - temporary) <= lines ||
        !std::all_of(temporary + 1, temporary + 1 + static_cast<std::ptrdiff_t>(lines),
                     [](const JournalEntry& entry) {
                         return entry.kind == JournalEntry::Kind::Keep ||
                                entry.kind == JournalEntry::Kind::Create;
                     })) {
        return std::nullopt;
    }
    JournalEntry entry{JournalEntry::Kind::FailedCopy, *name, {}};
    entry.planLines = lines;
    return entry;
}

std::optional<JournalEntry> parseEntry(std::string_view word, std::string_view rest,
                                       const JournalFormat& format, const JournalRecord& record)
{
    using Kind = JournalEntry::Kind;
    if (word == "keep") {
        const auto [kept, sizedName] = firstWord(rest);
        const auto named = nameAndSize(sizedName, record.sized);
        const auto keptName = plainNameFromText(kept);
        const auto file = named ? fileName(named->first, format) : std::nullopt;
        if (!keptName || !file || !isKeptNameFor(*keptName, *file)) {
            return std::nullopt;
        }
        return JournalEntry{Kind::Keep, *file, *keptName, named->second};
    }
    if (word == "set" || word == "drop") {
        if (!format.isPartName(rest)) {
            return std::nullopt;
        }
        return JournalEntry{word == "set" ? Kind::SetPart : Kind::DropPart, std::string(rest), {}};
    }
    if (word == "temp") {
        const auto name = plainNameFromText(rest);
        if (!name || !isTemporaryName(*name)) {
            return std::nullopt;
        }
        return JournalEntry{Kind::Temporary, *name, {}};
    }
    if (word == "create") {
        const auto named = nameAndSize(rest, record.sized);
        const auto file = named ? fileName(named->first, format) : std::nullopt;
        if (!file) {
            return std::nullopt;
        }
        return JournalEntry{Kind::Create, *file, {}, named->second};
    }
    if (word == "failed" && record.sized) {
        return failedCopy(rest, record);
    }
    return std::nullopt;
}

// One line's text, the checksum taken off; linesBefore counts the lines
// before it, the first included.
bool parseLine(std::string_view line, std::size_t linesBefore, const JournalFormat& format,
               JournalRecord& record)
{
    const auto [word, rest] = firstWord(line);
    if (word == "complete") {
        record.complete = rest == std::to_string(linesBefore);
        return record.complete;
    }
    if (record.entries.empty() && format.headerLine(word, rest)) {
        return true;
    }
    auto entry = parseEntry(word, rest, format, record);
    // The header comes first.
    if (!entry || !format.headerWhole()) {
        return false;
    }
    record.entries.push_back(std::move(*entry));
    return true;
}

// " <size>" where the entry carries one.
std::string sizeText(const JournalEntry& entry)
{
    std::string text;
    if (entry.size) {
        text += ' ';
        text += std::to_string(*entry.size);
    }
    return text;
}

// Every entry but Complete, whose line carries the count of the lines
// before it.
std::string entryText(const JournalEntry& entry)
{
    switch (entry.kind) {
    case JournalEntry::Kind::Keep:
        return "keep " + encodedName(entry.kept) + " " + encodedName(entry.name) + sizeText(entry);
    case JournalEntry::Kind::Temporary:
        return "temp " + encodedName(entry.name);
    case JournalEntry::Kind::Create:
        return "create " + encodedName(entry.name) + sizeText(entry);
    case JournalEntry::Kind::FailedCopy:
        return "failed " + encodedName(entry.name) + " " + std::to_string(entry.planLines);
    case JournalEntry::Kind::SetPart:
        return "set " + entry.name;
    case JournalEntry::Kind::DropPart:
        return "drop " + entry.name;
    case JournalEntry::Kind::Complete:
        break;
    }
    return "complete";
}

} // namespace

std::string JournalLines::add(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    crc_ = crcContinued(crc_, text);
    // The line end is summed too, so moving text across a line boundary changes the checksum.
    crc_ = crcContinued(crc_, "\n");
    ++count_;
    std::string line(text);
    line += ' ';
    // Highest digit first, always eight with leading zeros: 0x1F becomes "0000001F". The reader
    // relies on this fixed width.
    for (int shift = 28; shift >= 0; shift -= 4) {
        line += hex[(crc_ >> shift) & 0xF];
    }
    line += '\n';
    return line;
}

std::string JournalLines::addEntry(const JournalEntry& entry)
{
    // The count is taken before add() raises it, so after nine lines a Complete entry becomes
    // "complete 9".
    return add(entryLineText(entry, count_));
}

std::string checkedLines(const std::vector<std::string>& texts)
{
    // The chain starts afresh here, so the result can begin a journal but not continue one.
    JournalLines lines;
    std::string text;
    for (const std::string& line : texts) {
        text += lines.add(line);
    }
    return text;
}

std::string entryLineText(const JournalEntry& entry, std::size_t linesBefore)
{
    return entry.kind == JournalEntry::Kind::Complete ? "complete " + std::to_string(linesBefore)
                                                      : entryText(entry);
}

JournalRecord parseJournalWith(std::string_view text, const JournalFormat& format)
{
    JournalRecord record;
    JournalLines check;
    // Only whole lines count: the last one may have been cut short. A line
    // end may have become CR LF on the way (the checksum covers the text).
    for (auto end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        constexpr std::size_t sumSize = 9; // " XXXXXXXX"
        const bool proves =
            line.size() > sumSize && line[line.size() - sumSize] == ' ' &&
            check.add(line.substr(0, line.size() - sumSize)) == std::string(line) + "\n";
        const std::string_view body = proves ? line.substr(0, line.size() - sumSize) : line;
        if (proves && check.count() == 1) {
            record.sized = body == format.firstLine;
        }
        const bool fits = proves && !record.complete &&
                          (check.count() == 1 ? record.sized || (!format.earlierFirstLine.empty() &&
                                                                 body == format.earlierFirstLine)
                                              : parseLine(body, check.count() - 1, format, record));
        if (!fits) {
            record.damaged = true;
            return record;
        }
        record.begun = true;
    }
    return record;
}

} // namespace ptl
