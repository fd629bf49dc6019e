#include "install/InstallJournal.h"

#include "install/KeptSkins.h"
#include "install/SkinFileNames.h"

#include <charconv>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

namespace {

constexpr std::string_view firstLine = "Paintloupe installation 1";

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

// "word rest" split at the first blank.
std::pair<std::string_view, std::string_view> firstWord(std::string_view line)
{
    const auto blank = line.find(' ');
    if (blank == std::string_view::npos) {
        return {line, {}};
    }
    return {line.substr(0, blank), line.substr(blank + 1)};
}

bool parseLine(std::string_view line, JournalContent& content)
{
    const auto [word, rest] = firstWord(line);
    if (word == "skin") {
        int value = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        if (error != std::errc() || end != rest.data() + rest.size() || value < -32768 ||
            value > 32767) {
            return false;
        }
        content.skin = static_cast<std::int16_t>(value);
        return true;
    }
    if (word == "plane") {
        const auto plane = decoded(rest);
        content.plane = plane.value_or("");
        return plane.has_value();
    }
    if (word == "program") {
        const auto program = plainName(rest);
        content.program = program.value_or("");
        return program.has_value();
    }
    if (word == "restore") {
        content.restoring = std::string(rest);
        return isKeptSetName(rest);
    }
    if (word == "complete" && rest.empty()) {
        content.complete = true;
        return true;
    }
    JournalEntry entry;
    if (word == "keep") {
        const auto [kept, name] = firstWord(rest);
        const auto keptName = plainName(kept);
        const auto gameName = plainName(name);
        if (!keptName || !gameName || *keptName == journalFileName) {
            return false;
        }
        entry = {JournalEntry::Kind::Keep, *gameName, *keptName};
    } else if (word == "set" || word == "drop") {
        if (!isKeptPartName(rest)) {
            return false;
        }
        entry.kind = word == "set" ? JournalEntry::Kind::SetKept : JournalEntry::Kind::DropKept;
        entry.name = std::string(rest);
    } else if (word == "temp" || word == "create") {
        const auto name = plainName(rest);
        if (!name || (word == "temp" && *name == journalFileName)) {
            return false;
        }
        entry.kind = word == "temp" ? JournalEntry::Kind::Temporary : JournalEntry::Kind::Create;
        entry.name = *name;
    } else {
        return false;
    }
    content.entries.push_back(std::move(entry));
    return true;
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

std::string journalHeader(const JournalHeader& header)
{
    std::string text = std::string(firstLine) + "\nskin " + std::to_string(header.skin) +
                       "\nplane " + encoded(header.plane) + "\n";
    if (!header.program.empty()) {
        text += "program " + encoded(header.program) + "\n";
    }
    if (!header.restoring.empty()) {
        text += "restore " + header.restoring + "\n";
    }
    return text;
}

std::string journalLine(const JournalEntry& entry)
{
    switch (entry.kind) {
    case JournalEntry::Kind::Keep:
        return "keep " + encoded(entry.kept) + " " + encoded(entry.name) + "\n";
    case JournalEntry::Kind::Temporary:
        return "temp " + encoded(entry.name) + "\n";
    case JournalEntry::Kind::Create:
        return "create " + encoded(entry.name) + "\n";
    case JournalEntry::Kind::SetKept:
        return "set " + entry.name + "\n";
    case JournalEntry::Kind::DropKept:
        return "drop " + entry.name + "\n";
    case JournalEntry::Kind::Complete:
        break;
    }
    return "complete\n";
}

JournalContent parseJournal(std::string_view text)
{
    JournalContent content;
    // Only whole lines count: the last one may have been cut short.
    const auto lastEnd = text.rfind('\n');
    text = lastEnd == std::string_view::npos ? std::string_view() : text.substr(0, lastEnd + 1);
    bool first = true;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end + 1);
        if (first) {
            first = false;
            if (line != firstLine) {
                content.damaged = true;
                return content;
            }
            continue;
        }
        if (!parseLine(line, content)) {
            content.damaged = true;
        }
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
    if (auto failed = handle_->append(journalHeader(header))) {
        broken_ = true;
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
    if (!handle_ || broken_) {
        return makeFailure(failure::pathFileAccess);
    }
    std::string text;
    for (const JournalEntry& entry : entries) {
        text += journalLine(entry);
    }
    if (auto failed = handle_->append(text)) {
        broken_ = true;
        return failed;
    }
    entries_.insert(entries_.end(), entries.begin(), entries.end());
    return std::nullopt;
}

void JournalWriter::close()
{
    handle_.reset();
}

} // namespace ptl
