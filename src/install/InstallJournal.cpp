#include "install/InstallJournal.h"

#include "install/KeptSkins.h"
#include "install/SkinFileNames.h"

#include <algorithm>
#include <charconv>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

namespace {

constexpr std::string_view firstLine = "Paintloupe installation 2";

// CRC-32 (the polynomial of zip and PNG), continued from an earlier value.
std::uint32_t crcContinued(std::uint32_t crc, std::string_view bytes)
{
    crc = ~crc;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// Names are bytes that may hold blanks, line ends or anything else: every
// byte outside the visible ASCII range, and '%' itself, becomes %XX.
std::string encoded(std::string_view name)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '%') {
            text += '%';
            text += hex[byte >> 4];
            text += hex[byte & 0xF];
        } else {
            text += c;
        }
    }
    return text;
}

std::optional<std::string> decoded(std::string_view text)
{
    std::string name;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte <= 0x20 || byte >= 0x7F) {
            return std::nullopt; // never written unencoded
        }
        if (text[i] != '%') {
            name += text[i];
            continue;
        }
        unsigned value = 0;
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const auto [end, error] =
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        if (error != std::errc() || end != text.data() + i + 3) {
            return std::nullopt;
        }
        name += static_cast<char>(value);
        i += 2;
    }
    return name;
}

// A name from the journal must stay one plain name in its folder: the file
// lies in the game folder, where anything could have been written into it.
std::optional<std::string> plainName(std::string_view text)
{
    auto name = decoded(text);
    if (!name || !targetNameOf("0_" + *name) || *name == keepingFolderName) {
        return std::nullopt;
    }
    return name;
}

// A game file the journal names: one an installation deletes or writes.
std::optional<std::string> gameName(std::string_view text)
{
    auto name = plainName(text);
    return name && isSkinFileName(*name) ? name : std::nullopt;
}

bool isNumber(std::string_view text)
{
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "<n>-<game name>", as Installation::keepEntry names a kept file.
bool isKeptNameFor(std::string_view kept, std::string_view name)
{
    const auto dash = kept.find('-');
    return dash != std::string_view::npos && isNumber(kept.substr(0, dash)) &&
           kept.substr(dash + 1) == name;
}

// ".ptl-<n>.tmp", the temporary files of the copies.
bool isTemporaryName(std::string_view name)
{
    constexpr std::string_view head = ".ptl-";
    constexpr std::string_view tail = ".tmp";
    return name.size() > head.size() + tail.size() && name.starts_with(head) &&
           name.ends_with(tail) &&
           isNumber(name.substr(head.size(), name.size() - head.size() - tail.size()));
}

// "word rest" split at the first blank.
std::pair<std::string_view, std::string_view> firstWord(std::string_view line)
{
    const auto blank = line.find(' ');
    if (blank == std::string_view::npos) {
        return {line, {}};
    }
    return {line.substr(0, blank), line.substr(blank + 1)};
}

bool parseHeaderLine(std::string_view word, std::string_view rest, JournalContent& content)
{
    if (word == "skin" && !content.skin) {
        int value = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        if (error != std::errc() || end != rest.data() + rest.size() || value < -32768 ||
            value > 32767) {
            return false;
        }
        content.skin = static_cast<std::int16_t>(value);
        return true;
    }
    if (word == "plane" && content.plane.empty()) {
        const auto plane = plainName(rest);
        content.plane = plane.value_or("");
        return plane.has_value() && !plane->starts_with(".");
    }
    if (word == "program" && content.program.empty()) {
        const auto program = plainName(rest);
        content.program = program.value_or("");
        return program.has_value() && !program->starts_with(".");
    }
    if (word == "restore" && content.restoring.empty()) {
        content.restoring = std::string(rest);
        return isKeptSetName(rest);
    }
    return false;
}

// One line's text, the checksum taken off; linesBefore counts the lines
// before it, the first included.
bool parseLine(std::string_view line, std::size_t linesBefore, JournalContent& content)
{
    const auto [word, rest] = firstWord(line);
    if (word == "complete") {
        content.complete = rest == std::to_string(linesBefore);
        return content.complete;
    }
    if (content.entries.empty() && parseHeaderLine(word, rest, content)) {
        return true;
    }
    JournalEntry entry;
    if (word == "keep") {
        const auto [kept, name] = firstWord(rest);
        const auto keptName = plainName(kept);
        const auto game = gameName(name);
        if (!keptName || !game || !isKeptNameFor(*keptName, *game)) {
            return false;
        }
        entry = {JournalEntry::Kind::Keep, *game, *keptName};
    } else if (word == "set" || word == "drop") {
        if (!isKeptPartName(rest)) {
            return false;
        }
        entry.kind = word == "set" ? JournalEntry::Kind::SetKept : JournalEntry::Kind::DropKept;
        entry.name = std::string(rest);
    } else if (word == "temp") {
        const auto name = plainName(rest);
        if (!name || !isTemporaryName(*name)) {
            return false;
        }
        entry = {JournalEntry::Kind::Temporary, *name, {}};
    } else if (word == "create") {
        const auto game = gameName(rest);
        if (!game) {
            return false;
        }
        entry = {JournalEntry::Kind::Create, *game, {}};
    } else {
        return false;
    }
    // The plane's skin and its header come first.
    if (!content.skin || content.plane.empty()) {
        return false;
    }
    content.entries.push_back(std::move(entry));
    return true;
}

std::vector<std::string> headerTexts(const JournalHeader& header)
{
    std::vector<std::string> texts{std::string(firstLine), "skin " + std::to_string(header.skin),
                                   "plane " + encoded(header.plane)};
    if (!header.program.empty()) {
        texts.push_back("program " + encoded(header.program));
    }
    if (!header.restoring.empty()) {
        texts.push_back("restore " + header.restoring);
    }
    return texts;
}

// Every entry but Complete, whose line carries the count of the lines
// before it.
std::string entryText(const JournalEntry& entry)
{
    switch (entry.kind) {
    case JournalEntry::Kind::Keep:
        return "keep " + encoded(entry.kept) + " " + encoded(entry.name);
    case JournalEntry::Kind::Temporary:
        return "temp " + encoded(entry.name);
    case JournalEntry::Kind::Create:
        return "create " + encoded(entry.name);
    case JournalEntry::Kind::SetKept:
        return "set " + entry.name;
    case JournalEntry::Kind::DropKept:
        return "drop " + entry.name;
    case JournalEntry::Kind::Complete:
        break;
    }
    return "complete";
}

std::string textOf(const JournalEntry& entry, std::size_t linesBefore)
{
    return entry.kind == JournalEntry::Kind::Complete ? "complete " + std::to_string(linesBefore)
                                                      : entryText(entry);
}

} // namespace

std::string encodedName(std::string_view name)
{
    return encoded(name);
}

std::optional<std::string> plainNameFromText(std::string_view text)
{
    return plainName(text);
}

fs::path keepingFolderIn(const fs::path& gameFolder)
{
    return gameFolder / native::pathFromText(keepingFolderName);
}

std::string JournalLines::add(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    crc_ = crcContinued(crc_, text);
    crc_ = crcContinued(crc_, "\n");
    ++count_;
    std::string line(text);
    line += ' ';
    for (int shift = 28; shift >= 0; shift -= 4) {
        line += hex[(crc_ >> shift) & 0xF];
    }
    line += '\n';
    return line;
}

std::string checkedLines(const std::vector<std::string>& texts)
{
    JournalLines lines;
    std::string text;
    for (const std::string& line : texts) {
        text += lines.add(line);
    }
    return text;
}

std::string journalText(const JournalHeader& header, const std::vector<JournalEntry>& entries)
{
    std::vector<std::string> texts = headerTexts(header);
    for (const JournalEntry& entry : entries) {
        texts.push_back(textOf(entry, texts.size()));
    }
    return checkedLines(texts);
}

JournalContent parseJournal(std::string_view text)
{
    JournalContent content;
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
        const bool fits =
            proves && !content.complete &&
            (check.count() == 1 ? body == firstLine : parseLine(body, check.count() - 1, content));
        if (!fits) {
            content.damaged = true;
            return content;
        }
        content.begun = true;
    }
    return content;
}

JournalWriter::JournalWriter(fs::path gameFolder)
    : gameFolder_(std::move(gameFolder)), keepingFolder_(keepingFolderIn(gameFolder_))
{
}

MaybeFailure JournalWriter::begin(const JournalHeader& header)
{
    if (auto failed = native::makePrivateFolder(keepingFolder_, native::FolderVisibility::Hidden)) {
        return failed;
    }
    begun_ = true;
    if (auto failed = native::createJournal(keepingFolder_ / native::pathFromText(journalFileName),
                                            handle_)) {
        return failed;
    }
    std::string text;
    for (const std::string& line : headerTexts(header)) {
        text += lines_.add(line);
    }
    if (auto failed = handle_->append(text)) {
        broken_ = failed;
        return failed;
    }
    // The folder's own name and the journal's must last through a power cut.
    if (auto failed = native::syncFolder(keepingFolder_)) {
        return failed;
    }
    return native::syncFolder(gameFolder_);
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
        text += lines.add(textOf(entry, lines.count()));
    }
    if (auto failed = handle_->append(text)) {
        broken_ = failed;
        return failed;
    }
    lines_ = lines;
    entries_.insert(entries_.end(), entries.begin(), entries.end());
    return std::nullopt;
}

void JournalWriter::close()
{
    handle_.reset();
}

} // namespace ptl
