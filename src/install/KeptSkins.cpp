#include "install/KeptSkins.h"

#include "platform/NativeFiles.h"

#include <charconv>
#include <memory>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

namespace {

constexpr std::string_view manifestFirstLine = "Paintloupe kept files 1";
constexpr std::size_t largestKeptText = 4 * 1024 * 1024;

fs::path inFolder(const fs::path& folder, std::string_view name)
{
    return folder / native::pathFromText(name);
}

std::string staged(std::string_view part)
{
    return ".new-" + std::string(part);
}
std::string retired(std::string_view part)
{
    return ".old-" + std::string(part);
}

MaybeFailure readWhole(const fs::path& file, std::string& text)
{
    std::unique_ptr<native::ReadHandle> reader;
    if (auto failed = native::openForRead(file, reader)) {
        return failed;
    }
    unsigned char buffer[16 * 1024];
    for (;;) {
        std::size_t got = 0;
        if (auto failed = reader->read(buffer, sizeof buffer, got)) {
            return failed;
        }
        if (got == 0) {
            return std::nullopt;
        }
        if (text.size() + got > largestKeptText) {
            return makeFailure(failure::pathFileAccess);
        }
        text.append(reinterpret_cast<const char*>(buffer), got);
    }
}

MaybeFailure writeNew(const fs::path& file, std::string_view text)
{
    std::unique_ptr<native::WriteHandle> writer;
    if (auto failed = native::createNew(file, writer)) {
        return failed;
    }
    if (auto failed =
            writer->write(reinterpret_cast<const unsigned char*>(text.data()), text.size())) {
        return failed;
    }
    return writer->finish();
}

MaybeFailure copyWhole(const fs::path& source, const fs::path& target)
{
    std::unique_ptr<native::ReadHandle> reader;
    if (auto failed = native::openForRead(source, reader)) {
        return failed;
    }
    std::unique_ptr<native::WriteHandle> writer;
    if (auto failed = native::createNew(target, writer)) {
        return failed;
    }
    std::vector<unsigned char> buffer(64 * 1024);
    for (;;) {
        std::size_t got = 0;
        if (auto failed = reader->read(buffer.data(), buffer.size(), got)) {
            return failed;
        }
        if (got == 0) {
            return writer->finish();
        }
        if (auto failed = writer->write(buffer.data(), got)) {
            return failed;
        }
    }
}

MaybeFailure makeFolderOnce(const fs::path& folder)
{
    if (native::entryExists(folder)) {
        return std::nullopt;
    }
    if (auto failed = native::makePrivateFolder(folder)) {
        return failed;
    }
    // Its own name must last for what is flushed inside it to last.
    return native::syncFolder(folder.parent_path());
}

// A set's folder holds files only.
MaybeFailure removeSetFolder(const fs::path& folder)
{
    if (!native::entryExists(folder)) {
        return std::nullopt;
    }
    std::vector<native::ListedEntry> entries;
    if (auto failed = native::listFolder(folder, entries)) {
        return failed;
    }
    for (const native::ListedEntry& entry : entries) {
        if (auto failed = native::removeFile(inFolder(folder, entry.name))) {
            return failed;
        }
    }
    return native::removeEmptyFolder(folder);
}

bool isSet(std::string_view part)
{
    return part != "made";
}

std::string partFile(std::string_view part)
{
    return isSet(part) ? std::string(part) : std::string(madeListFileName);
}

MaybeFailure setPart(const fs::path& planeFolder, std::string_view part)
{
    const fs::path next = inFolder(planeFolder, staged(partFile(part)));
    const fs::path current = inFolder(planeFolder, partFile(part));
    if (!isSet(part)) {
        return native::entryExists(next) ? native::moveOver(next, current) : std::nullopt;
    }
    const fs::path old = inFolder(planeFolder, retired(part));
    if (native::entryExists(next)) {
        if (native::entryExists(current)) {
            if (auto failed = removeSetFolder(old)) {
                return failed;
            }
            if (auto failed = native::renameNoReplace(current, old)) {
                return failed;
            }
        }
        if (auto failed = native::renameNoReplace(next, current)) {
            return failed;
        }
    }
    return removeSetFolder(old);
}

MaybeFailure dropPart(const fs::path& planeFolder, std::string_view part)
{
    const fs::path current = inFolder(planeFolder, partFile(part));
    if (!isSet(part)) {
        return native::entryExists(current) ? native::removeFile(current) : std::nullopt;
    }
    // Out of sight in one step first, so that no half set remains.
    const fs::path old = inFolder(planeFolder, retired(part));
    if (native::entryExists(current)) {
        if (auto failed = removeSetFolder(old)) {
            return failed;
        }
        if (auto failed = native::renameNoReplace(current, old)) {
            return failed;
        }
    }
    return removeSetFolder(old);
}

std::optional<std::int16_t> skinNumber(std::string_view text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < -32768 ||
        value > 32767) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(value);
}

std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> parts;
    while (!line.empty()) {
        const auto blank = line.find(' ');
        parts.push_back(line.substr(0, blank));
        line = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
    }
    return parts;
}

} // namespace

std::string_view keptSetName(KeptSet set)
{
    return set == KeptSet::Original ? "original" : "previous";
}

bool isKeptSetName(std::string_view word)
{
    return word == "original" || word == "previous";
}

bool isKeptPartName(std::string_view word)
{
    return isKeptSetName(word) || word == "made";
}

std::string manifestText(const KeptManifest& manifest)
{
    const std::string tail =
        " skin " + std::to_string(manifest.skin) + " " + encodedName(manifest.date) + "\n";
    std::string text = std::string(manifestFirstLine) + "\n";
    for (const std::string& name : manifest.kept) {
        text += "kept " + encodedName(name) + tail;
    }
    for (const std::string& name : manifest.made) {
        text += "made " + encodedName(name) + tail;
    }
    if (manifest.kept.empty() && manifest.made.empty()) {
        text += "none" + tail; // the skin and the day, for a plane that had no files
    }
    return text;
}

std::optional<KeptManifest> parseManifest(std::string_view text)
{
    if (!text.starts_with(std::string(manifestFirstLine) + "\n")) {
        return std::nullopt;
    }
    text.remove_prefix(manifestFirstLine.size() + 1);
    KeptManifest manifest;
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos) {
            return std::nullopt; // written whole or not at all: a cut line is damage
        }
        const auto parts = words(text.substr(0, end));
        text.remove_prefix(end + 1);
        if (parts.size() != 5 || parts[2] != "skin") {
            return std::nullopt;
        }
        const auto skin = skinNumber(parts[3]);
        const auto date = plainNameFromText(parts[4]);
        if (!skin || !date) {
            return std::nullopt;
        }
        manifest.skin = *skin;
        manifest.date = *date;
        if (parts[0] == "none") {
            continue;
        }
        const auto name = plainNameFromText(parts[1]);
        if (!name || *name == manifestFileName || (parts[0] != "kept" && parts[0] != "made")) {
            return std::nullopt;
        }
        (parts[0] == "kept" ? manifest.kept : manifest.made).push_back(*name);
    }
    return manifest;
}

std::optional<fs::path> keptPlaneFolder(const fs::path& programFolder, std::string_view planeCode)
{
    const auto plane = plainNameFromText(encodedName(planeCode));
    if (!plane || plane->starts_with(".")) {
        return std::nullopt;
    }
    return inFolder(inFolder(programFolder, keptFolderName), *plane);
}

fs::path keptSetFolder(const fs::path& planeFolder, KeptSet set)
{
    return inFolder(planeFolder, keptSetName(set));
}

std::optional<KeptManifest> readKeptSet(const fs::path& planeFolder, KeptSet set)
{
    const fs::path folder = keptSetFolder(planeFolder, set);
    std::string text;
    if (!native::entryExists(folder) || readWhole(inFolder(folder, manifestFileName), text)) {
        return std::nullopt;
    }
    auto manifest = parseManifest(text);
    if (!manifest) {
        return std::nullopt;
    }
    for (const std::string& name : manifest->kept) {
        if (!native::existsWithExactName(inFolder(folder, name))) {
            return std::nullopt;
        }
    }
    return manifest;
}

std::vector<std::string> readMadeList(const fs::path& planeFolder)
{
    std::string text;
    std::vector<std::string> names;
    if (readWhole(inFolder(planeFolder, madeListFileName), text)) {
        return names;
    }
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (end == std::string::npos) {
            break;
        }
        if (auto name = plainNameFromText(std::string_view(text).substr(0, end))) {
            names.push_back(std::move(*name));
        }
        text.erase(0, end + 1);
    }
    return names;
}

void tidyKeptPlaneFolder(const fs::path& planeFolder)
{
    for (const std::string_view set : {"original", "previous"}) {
        (void)removeSetFolder(inFolder(planeFolder, staged(set)));
        (void)removeSetFolder(inFolder(planeFolder, retired(set)));
    }
    const fs::path stagedList = inFolder(planeFolder, staged(madeListFileName));
    if (native::entryExists(stagedList)) {
        (void)native::removeFile(stagedList);
    }
}

MaybeFailure stageKeptSet(const fs::path& planeFolder, KeptSet set, const fs::path& sourceFolder,
                          const std::vector<std::pair<std::string, std::string>>& files,
                          const KeptManifest& manifest)
{
    if (auto failed = makeFolderOnce(planeFolder.parent_path())) {
        return failed;
    }
    if (auto failed = makeFolderOnce(planeFolder)) {
        return failed;
    }
    const fs::path folder = inFolder(planeFolder, staged(keptSetName(set)));
    if (auto failed = native::makePrivateFolder(folder)) {
        return failed;
    }
    for (const auto& [source, name] : files) {
        if (auto failed = copyWhole(inFolder(sourceFolder, source), inFolder(folder, name))) {
            return failed;
        }
    }
    if (auto failed = writeNew(inFolder(folder, manifestFileName), manifestText(manifest))) {
        return failed;
    }
    // The set's own name in the plane folder needs no flush here: the made
    // list, staged after every set, flushes that folder.
    return native::syncFolder(folder);
}

MaybeFailure stageMadeList(const fs::path& planeFolder, const std::vector<std::string>& names)
{
    if (auto failed = makeFolderOnce(planeFolder.parent_path())) {
        return failed;
    }
    if (auto failed = makeFolderOnce(planeFolder)) {
        return failed;
    }
    std::string text;
    for (const std::string& name : names) {
        text += encodedName(name) + "\n";
    }
    if (auto failed = writeNew(inFolder(planeFolder, staged(madeListFileName)), text)) {
        return failed;
    }
    return native::syncFolder(planeFolder);
}

MaybeFailure applyKeptChanges(const fs::path& planeFolder, const std::vector<JournalEntry>& entries)
{
    bool changed = false;
    for (const JournalEntry& entry : entries) {
        MaybeFailure failed;
        if (entry.kind == JournalEntry::Kind::SetKept) {
            failed = setPart(planeFolder, entry.name);
        } else if (entry.kind == JournalEntry::Kind::DropKept) {
            failed = dropPart(planeFolder, entry.name);
        } else {
            continue;
        }
        if (failed) {
            return failed;
        }
        changed = true;
    }
    // The sets' new state must last before the journal that names it goes.
    return changed && native::entryExists(planeFolder) ? native::syncFolder(planeFolder)
                                                       : std::nullopt;
}

void discardStagedChanges(const fs::path& planeFolder, const std::vector<JournalEntry>& entries)
{
    bool staging = false;
    for (const JournalEntry& entry : entries) {
        if (entry.kind != JournalEntry::Kind::SetKept) {
            continue;
        }
        staging = true;
        const fs::path next = inFolder(planeFolder, staged(partFile(entry.name)));
        if (isSet(entry.name)) {
            (void)removeSetFolder(next);
        } else if (native::entryExists(next)) {
            (void)native::removeFile(next);
        }
    }
    if (!staging) {
        return;
    }
    // Folders this change made for the plane go again when they stayed empty.
    (void)native::removeEmptyFolder(planeFolder);
    (void)native::removeEmptyFolder(planeFolder.parent_path());
    // Gone for good before the journal that names them goes: the flush of
    // the folder that holds the outermost one left covers what was inside.
    fs::path holder = planeFolder;
    for (int up = 0; up < 2 && !native::entryExists(holder); ++up) {
        holder = holder.parent_path();
    }
    (void)native::syncFolder(holder);
}

} // namespace ptl
