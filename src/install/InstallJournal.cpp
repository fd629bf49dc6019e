// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/InstallJournal.h"

#include "install/KeptHistory.h"
#include "install/KeptPlaneParts.h"
#include "install/SkinFileNames.h"
#include "install/transaction/JournalNames.h"
#include "platform/names/LetterCase.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace ptl {

namespace {

constexpr std::string_view firstLine = "Paintloupe installation 3";
// The releases before wrote no sizes.
constexpr std::string_view earlierFirstLine = "Paintloupe installation 2";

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
        const auto plane = plainNameFromText(rest);
        content.plane = plane.value_or("");
        return plane.has_value() && !plane->starts_with(".");
    }
    if (word == "program" && content.program.empty()) {
        const auto program = plainNameFromText(rest);
        content.program = program.value_or("");
        return program.has_value() && !program->starts_with(".");
    }
    if (word == "planes" && content.otherPlanes.empty()) {
        for (std::size_t at = 0; at <= rest.size();) {
            const std::size_t blank = std::min(rest.find(' ', at), rest.size());
            content.otherPlanes.emplace_back(rest.substr(at, blank - at));
            if (!isPlaneCode(content.otherPlanes.back())) {
                return false;
            }
            at = blank + 1;
        }
        return true;
    }
    if (word == "restore" && content.restoring.empty()) {
        content.restoring = std::string(rest);
        // "previous": a journal of the release before this one.
        return isKeptSetName(rest) || rest == "undo" || rest == "redo";
    }
    return false;
}

// Whether a step names a file of a plane the journal does not declare.
bool namesAnUndeclaredPlane(const JournalContent& content)
{
    std::set<std::string> declared{platform::fold(content.plane)};
    for (const std::string& plane : content.otherPlanes) {
        declared.insert(platform::fold(plane));
    }
    for (const JournalEntry& entry : content.entries) {
        const auto colon = entry.name.find(':');
        if ((entry.kind == JournalEntry::Kind::SetPart ||
             entry.kind == JournalEntry::Kind::DropPart) &&
            colon != std::string::npos) {
            declared.insert(platform::fold(entry.name.substr(colon + 1)));
        }
    }
    return std::any_of(content.entries.begin(), content.entries.end(), [&](const auto& entry) {
        return (entry.kind == JournalEntry::Kind::Keep ||
                entry.kind == JournalEntry::Kind::Create) &&
               !declared.contains(platform::fold(planeOfFile(entry.name, content.plane)));
    });
}

} // namespace

std::vector<std::string> otherPlanesOf(const std::vector<std::string>& names,
                                       std::string_view plane)
{
    std::set<std::string> others;
    for (const std::string& name : names) {
        const std::string owner = platform::fold(planeOfFile(name, plane));
        if (owner != platform::fold(plane)) {
            others.insert(owner);
        }
    }
    return {others.begin(), others.end()};
}

std::vector<std::string> journalHeaderTexts(const JournalHeader& header)
{
    std::vector<std::string> texts{std::string(firstLine), "skin " + std::to_string(header.skin),
                                   "plane " + encodedName(header.plane)};
    if (!header.program.empty()) {
        texts.push_back("program " + encodedName(header.program));
    }
    if (!header.otherPlanes.empty()) {
        std::string planes = "planes";
        for (const std::string& plane : header.otherPlanes) {
            planes += ' ';
            planes += plane;
        }
        texts.push_back(std::move(planes));
    }
    if (!header.restoring.empty()) {
        texts.push_back("restore " + header.restoring);
    }
    return texts;
}

std::string journalText(const JournalHeader& header, const std::vector<JournalEntry>& entries)
{
    std::vector<std::string> texts = journalHeaderTexts(header);
    const bool sized = std::all_of(entries.begin(), entries.end(), [](const JournalEntry& entry) {
        return entry.size ||
               (entry.kind != JournalEntry::Kind::Keep && entry.kind != JournalEntry::Kind::Create);
    });
    if (!sized) {
        texts.front() = earlierFirstLine;
    }
    for (const JournalEntry& entry : entries) {
        texts.push_back(entryLineText(entry, texts.size()));
    }
    return checkedLines(texts);
}

JournalContent parseJournal(std::string_view text)
{
    JournalContent content;
    const JournalFormat format{
        firstLine,
        earlierFirstLine,
        [&](std::string_view word, std::string_view rest) {
            return parseHeaderLine(word, rest, content);
        },
        // The plane's skin and its header come first.
        [&] { return content.skin && !content.plane.empty(); },
        [](std::string_view name) { return isSkinFileName(name); },
        [](std::string_view part) { return isKeptPartName(part); },
    };
    JournalRecord record = parseJournalWith(text, format);
    content.begun = record.begun;
    content.entries = std::move(record.entries);
    content.complete = record.complete;
    content.damaged = record.damaged;
    content.sized = record.sized;
    // (The releases before declared no planes: their journals are read as
    // they were.)
    content.damaged = content.damaged || (content.sized && namesAnUndeclaredPlane(content));
    return content;
}

} // namespace ptl
