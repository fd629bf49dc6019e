#include "install/KeptSkins.h"

#include "install/SkinFileNames.h"
#include "platform/names/LetterCase.h"
#include "platform/os/NativeFiles.h"
#include "platform/text/PeoplesText.h"

#include <algorithm>
#include <charconv>
#include <memory>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

namespace {

constexpr std::string_view manifestFirstLine = "Paintloupe kept files 2";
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
            return Failure{failure::pathFileAccess,
                           "it is larger than any list Paintloupe writes (4 MiB)"};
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

// A set's folder holds files only; a link of its name is left alone.
MaybeFailure removeSetFolder(const fs::path& folder)
{
    if (!native::entryExists(folder)) {
        return std::nullopt;
    }
    std::vector<native::ListedEntry> entries;
    if (auto failed = native::listOwnFolder(folder, entries)) {
        return failed;
    }
    for (const native::ListedEntry& entry : entries) {
        if (auto failed = native::removeFile(inFolder(folder, entry.name))) {
            return failed;
        }
    }
    return native::removeEmptyFolder(folder);
}

// "previous:190A" -> ("previous", "190A"); "previous" -> ("previous", "").
std::pair<std::string_view, std::string_view> splitPart(std::string_view word)
{
    const auto colon = word.find(':');
    if (colon == std::string_view::npos) {
        return {word, {}};
    }
    return {word.substr(0, colon), word.substr(colon + 1)};
}

bool isPlaneCode(std::string_view code)
{
    return code.size() == 4 && std::all_of(code.begin(), code.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

// The plane folder a journal's part names, and the set's name in it.
std::optional<std::pair<fs::path, std::string>> partPlace(const fs::path& planeFolder,
                                                          std::string_view word)
{
    const auto [set, plane] = splitPart(word);
    if (!isKeptSetName(set)) {
        return std::nullopt;
    }
    if (plane.empty()) {
        return std::make_pair(planeFolder, std::string(set));
    }
    const auto other = otherPlaneFolder(planeFolder, plane);
    if (!other) {
        return std::nullopt;
    }
    return std::make_pair(*other, std::string(set));
}

MaybeFailure setPart(const fs::path& planeFolder, std::string_view part)
{
    const fs::path next = inFolder(planeFolder, staged(part));
    const fs::path current = inFolder(planeFolder, part);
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
    // Out of sight in one step first, so that no half set remains.
    const fs::path current = inFolder(planeFolder, part);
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

std::optional<unsigned> modeBits(std::string_view text)
{
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 8);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || value > 0777) {
        return std::nullopt;
    }
    return value;
}

std::string octal(unsigned mode)
{
    char text[8];
    const auto [end, error] = std::to_chars(text, text + sizeof text, mode & 0777u, 8);
    return error == std::errc() ? std::string(text, end) : std::string("644");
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

std::optional<KeptChange> parseChange(const std::vector<std::string_view>& parts, std::string& date)
{
    // change install|original <plane> skin <n> <date> [undone]
    if ((parts.size() != 6 && parts.size() != 7) || parts[0] != "change" ||
        (parts[1] != "install" && parts[1] != "original") || !isPlaneCode(parts[2]) ||
        parts[3] != "skin" || (parts.size() == 7 && parts[6] != "undone")) {
        return std::nullopt;
    }
    const auto skin = skinNumber(parts[4]);
    const auto day = plainNameFromText(parts[5]);
    if (!skin || !day) {
        return std::nullopt;
    }
    date = *day;
    return KeptChange{parts[1] == "install" ? KeptChange::Kind::Installation
                                            : KeptChange::Kind::PuttingBackOriginal,
                      *skin, std::string(parts[2]), parts.size() == 7};
}

// Whether two files hold the same bytes.
bool sameBytes(const fs::path& a, const fs::path& b)
{
    std::unique_ptr<native::ReadHandle> first;
    std::unique_ptr<native::ReadHandle> second;
    if (native::openForRead(a, first) || native::openForRead(b, second)) {
        return false;
    }
    std::vector<unsigned char> one(64 * 1024);
    std::vector<unsigned char> two(64 * 1024);
    for (;;) {
        std::size_t gotOne = 0;
        if (first->read(one.data(), one.size(), gotOne)) {
            return false;
        }
        std::size_t gotTwo = 0;
        while (gotTwo < gotOne) {
            std::size_t got = 0;
            if (second->read(two.data() + gotTwo, gotOne - gotTwo, got) || got == 0) {
                return false;
            }
            gotTwo += got;
        }
        if (gotOne == 0) {
            std::size_t more = 0;
            return !second->read(two.data(), two.size(), more) && more == 0;
        }
        if (!std::equal(one.begin(), one.begin() + static_cast<std::ptrdiff_t>(gotOne),
                        two.begin())) {
            return false;
        }
    }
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
    const auto [set, plane] = splitPart(word);
    return isKeptSetName(set) && (word.find(':') == std::string_view::npos || isPlaneCode(plane));
}

bool KeptManifest::names(std::string_view name) const
{
    return std::any_of(kept.begin(), kept.end(),
                       [&](const KeptFile& f) { return f.name == name; }) ||
           std::find(made.begin(), made.end(), name) != made.end();
}

std::string manifestText(const KeptManifest& manifest)
{
    std::string text = std::string(manifestFirstLine) + "\n";
    text += std::string("change ") +
            (manifest.change.kind == KeptChange::Kind::Installation ? "install " : "original ") +
            manifest.change.plane + " skin " + std::to_string(manifest.change.skin) + " " +
            encodedName(manifest.date) + (manifest.change.undone ? " undone\n" : "\n");
    for (const KeptFile& file : manifest.kept) {
        text += "kept " + encodedName(file.name) + " mode " + octal(file.mode) + "\n";
    }
    for (const std::string& name : manifest.made) {
        text += "made " + encodedName(name) + "\n";
    }
    return platform::withPeoplesLineEnds(text);
}

namespace {

// One "kept <name> mode <bits>" or "made <name>" line of a manifest; false
// when it is none.
bool addManifestLine(const std::vector<std::string_view>& parts, KeptManifest& manifest)
{
    if (parts.size() < 2) {
        return false;
    }
    const auto name = plainNameFromText(parts[1]);
    if (!name || *name == manifestFileName || manifest.names(*name)) {
        return false;
    }
    const bool kept = parts[0] == "kept" && parts.size() == 4 && parts[2] == "mode";
    if (!kept && (parts[0] != "made" || parts.size() != 2)) {
        return false;
    }
    const auto mode = kept ? modeBits(parts[3]) : std::optional<unsigned>(0);
    if (!mode) {
        return false;
    }
    if (!isSkinFileName(*name)) {
        // Not ours to act on, whatever the line says.
        manifest.ignored.push_back(*name);
    } else if (kept) {
        manifest.kept.push_back({*name, *mode});
    } else {
        manifest.made.push_back(*name);
    }
    return true;
}

} // namespace

std::optional<KeptManifest> parseManifest(std::string_view written)
{
    const std::string lines = platform::withLineFeeds(written);
    std::string_view text = lines;
    if (!text.starts_with(std::string(manifestFirstLine) + "\n")) {
        return std::nullopt;
    }
    text.remove_prefix(manifestFirstLine.size() + 1);
    KeptManifest manifest;
    bool first = true;
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos) {
            return std::nullopt; // written whole or not at all: a cut line is damage
        }
        const auto parts = words(text.substr(0, end));
        text.remove_prefix(end + 1);
        if (first) {
            const auto change = parseChange(parts, manifest.date);
            if (!change) {
                return std::nullopt;
            }
            manifest.change = *change;
            first = false;
        } else if (!addManifestLine(parts, manifest)) {
            return std::nullopt;
        }
    }
    if (first) {
        return std::nullopt;
    }
    return manifest;
}

namespace {

// Sets written by the release before this one: "Paintloupe kept files 1",
// one line a file ("kept|made <name> skin <n> <date>", or "none skin <n>
// <date>" for a set without files), the plane's later new names in its
// made.txt. Read so that a player's kept sets still come back after the
// update; the next change writes them in the current format.
constexpr std::string_view earlierFirstLine = "Paintloupe kept files 1";
constexpr std::string_view earlierMadeListName = "made.txt";

void addSkinFileNames(std::string_view text, KeptManifest& manifest)
{
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const auto name = plainNameFromText(line);
        if (!name) {
            continue;
        }
        if (!isSkinFileName(*name)) {
            manifest.ignored.push_back(*name);
        } else if (!manifest.names(*name)) {
            manifest.made.push_back(*name);
        }
    }
}

// One line of an earlier set; false when it is none.
bool addEarlierLine(const std::vector<std::string_view>& parts, KeptManifest& manifest)
{
    const bool none = parts.size() == 4 && parts[0] == "none" && parts[1] == "skin";
    if (!none && (parts.size() != 5 || parts[2] != "skin")) {
        return false;
    }
    const auto skin = skinNumber(parts[none ? 2 : 3]);
    const auto date = plainNameFromText(parts[none ? 3 : 4]);
    if (!skin || !date) {
        return false;
    }
    manifest.change.skin = *skin;
    manifest.date = *date;
    if (none) {
        return true;
    }
    const auto name = plainNameFromText(parts[1]);
    if (!name || *name == manifestFileName || manifest.names(*name) ||
        (parts[0] != "kept" && parts[0] != "made")) {
        return false;
    }
    if (!isSkinFileName(*name)) {
        manifest.ignored.push_back(*name);
    } else if (parts[0] == "kept") {
        manifest.kept.push_back({*name});
    } else {
        manifest.made.push_back(*name);
    }
    return true;
}

std::optional<KeptManifest> parseEarlierManifest(std::string_view written,
                                                 std::string_view planeCode)
{
    const std::string lines = platform::withLineFeeds(written);
    std::string_view text = lines;
    if (!text.starts_with(std::string(earlierFirstLine) + "\n") || !isPlaneCode(planeCode)) {
        return std::nullopt;
    }
    text.remove_prefix(earlierFirstLine.size() + 1);
    KeptManifest manifest;
    manifest.change = {KeptChange::Kind::Installation, 0, std::string(planeCode)};
    bool any = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        const auto parts = words(text.substr(0, end));
        text.remove_prefix(end + 1);
        if (!addEarlierLine(parts, manifest)) {
            return std::nullopt;
        }
        any = true;
    }
    if (!any) {
        return std::nullopt;
    }
    return manifest;
}

} // namespace

std::string ownerPlane(std::string_view name, std::string_view changedPlane)
{
    const std::string upper = platform::fold(name);
    if (upper.size() == 12 && upper.starts_with("LOAD") && upper.ends_with(".DAT") &&
        isPlaneCode(std::string_view(upper).substr(4, 4))) {
        return upper.substr(4, 4);
    }
    return std::string(changedPlane);
}

std::optional<fs::path> keptPlaneFolder(const fs::path& programFolder, std::string_view planeCode)
{
    const auto plane = plainNameFromText(encodedName(planeCode));
    if (!plane || plane->starts_with(".")) {
        return std::nullopt;
    }
    return inFolder(inFolder(programFolder, keptFolderName), *plane);
}

std::optional<fs::path> otherPlaneFolder(const fs::path& planeFolder, std::string_view planeCode)
{
    if (!isPlaneCode(planeCode)) {
        return std::nullopt;
    }
    return inFolder(planeFolder.parent_path(), planeCode);
}

fs::path keptSetFolder(const fs::path& planeFolder, KeptSet set)
{
    return inFolder(planeFolder, keptSetName(set));
}

std::optional<std::string> linkAmongKeptFiles(const fs::path& planeFolder)
{
    std::vector<fs::path> places{planeFolder.parent_path(), planeFolder};
    for (const std::string_view part : {"original", "previous"}) {
        for (const std::string& name : {std::string(part), staged(part), retired(part)}) {
            places.push_back(inFolder(planeFolder, name));
        }
    }
    for (const fs::path& place : places) {
        if (native::isLink(place)) {
            return native::textFromPath(place);
        }
    }
    // The files of every set folder that is there.
    for (std::size_t i = 2; i < places.size(); ++i) {
        std::vector<native::ListedEntry> entries;
        if (native::listOwnFolder(places[i], entries)) {
            continue;
        }
        for (const native::ListedEntry& entry : entries) {
            const fs::path file = inFolder(places[i], entry.name);
            if (!entry.regularFile && native::isLink(file)) {
                return native::textFromPath(file);
            }
        }
    }
    return std::nullopt;
}

std::optional<KeptManifest> readKeptSet(const fs::path& planeFolder, KeptSet set)
{
    const fs::path folder = keptSetFolder(planeFolder, set);
    if (!native::entryExists(folder) || linkAmongKeptFiles(planeFolder)) {
        return std::nullopt;
    }
    std::string text;
    const bool read = !readWhole(inFolder(folder, manifestFileName), text);
    auto manifest = read ? parseManifest(text) : std::nullopt;
    if (!manifest && read) {
        const std::string planeCode = native::textFromPath(planeFolder.filename());
        manifest = parseEarlierManifest(text, planeCode);
        std::string madeList;
        if (manifest && set == KeptSet::Original &&
            !readWhole(inFolder(planeFolder, earlierMadeListName), madeList)) {
            // What the installations since the first one made anew goes too
            // when the original is put back.
            addSkinFileNames(platform::withLineFeeds(madeList), *manifest);
        }
    }
    if (!manifest) {
        // Its files are all there all the same: the set is what the folder
        // holds, and the next change writes a sound manifest.
        std::vector<native::ListedEntry> entries;
        if (native::listOwnFolder(folder, entries)) {
            return std::nullopt;
        }
        manifest = KeptManifest{};
        manifest->change.plane = native::textFromPath(planeFolder.filename());
        manifest->fromFiles = true;
        for (const native::ListedEntry& entry : entries) {
            if (entry.regularFile && isSkinFileName(entry.name)) {
                manifest->kept.push_back({entry.name});
            }
        }
        if (manifest->kept.empty()) {
            return std::nullopt;
        }
    }
    for (const KeptFile& file : manifest->kept) {
        if (!native::existsWithExactName(inFolder(folder, file.name))) {
            return std::nullopt;
        }
    }
    return manifest;
}

Failure manifestProblem(const fs::path& planeFolder, KeptSet set)
{
    std::string text;
    if (auto failed =
            readWhole(inFolder(keptSetFolder(planeFolder, set), manifestFileName), text)) {
        return *failed;
    }
    return Failure{failure::pathFileAccess, "it is not a list that Paintloupe wrote"};
}

bool gameFolderHolds(const fs::path& gameFolder, const fs::path& planeFolder, KeptSet set,
                     const KeptManifest& manifest)
{
    const fs::path folder = keptSetFolder(planeFolder, set);
    for (const std::string& name : manifest.made) {
        if (native::existsWithExactName(inFolder(gameFolder, name))) {
            return false;
        }
    }
    for (const KeptFile& file : manifest.kept) {
        const fs::path game = inFolder(gameFolder, file.name);
        if (!native::existsWithExactName(game) || !sameBytes(game, inFolder(folder, file.name))) {
            return false;
        }
    }
    return true;
}

void tidyKeptPlaneFolder(const fs::path& planeFolder)
{
    for (const std::string_view set : {"original", "previous"}) {
        (void)removeSetFolder(inFolder(planeFolder, staged(set)));
        (void)removeSetFolder(inFolder(planeFolder, retired(set)));
    }
}

std::optional<std::string> readyForChange(const fs::path& planeFolder)
{
    if (auto link = linkAmongKeptFiles(planeFolder)) {
        return link;
    }
    tidyKeptPlaneFolder(planeFolder);
    return std::nullopt;
}

void tidyKeptFolder(const fs::path& keptFolder)
{
    std::vector<native::ListedEntry> planes;
    if (!native::entryExists(keptFolder) || native::listOwnFolder(keptFolder, planes)) {
        return;
    }
    for (const native::ListedEntry& plane : planes) {
        const fs::path folder = inFolder(keptFolder, plane.name);
        if (!plane.regularFile && !native::isLink(folder)) {
            tidyKeptPlaneFolder(folder);
            (void)native::removeEmptyFolder(folder);
        }
    }
    (void)native::removeEmptyFolder(keptFolder);
}

MaybeFailure stageKeptSet(const fs::path& planeFolder, KeptSet set,
                          const std::vector<KeptSource>& files, const KeptManifest& manifest)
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
    for (const KeptSource& source : files) {
        if (auto failed = copyWhole(source.from, inFolder(folder, source.file.name))) {
            return failed;
        }
    }
    if (auto failed = writeNew(inFolder(folder, manifestFileName), manifestText(manifest))) {
        return failed;
    }
    if (auto failed = native::syncFolder(folder)) {
        return failed;
    }
    return native::syncFolder(planeFolder);
}

MaybeFailure applyKeptChanges(const fs::path& planeFolder, const std::vector<JournalEntry>& entries)
{
    // Another plane's sets are checked as the journal's own plane is before
    // the change: nothing is renamed or removed through a link.
    for (const JournalEntry& entry : entries) {
        const auto place =
            entry.kind == JournalEntry::Kind::SetPart || entry.kind == JournalEntry::Kind::DropPart
                ? partPlace(planeFolder, entry.name)
                : std::nullopt;
        if (place && linkAmongKeptFiles(place->first)) {
            return native::linkRefused();
        }
    }
    std::vector<fs::path> changed;
    for (const JournalEntry& entry : entries) {
        if (entry.kind != JournalEntry::Kind::SetPart &&
            entry.kind != JournalEntry::Kind::DropPart) {
            continue;
        }
        const auto place = partPlace(planeFolder, entry.name);
        if (!place) {
            continue;
        }
        const auto& [folder, set] = *place;
        if (auto failed = entry.kind == JournalEntry::Kind::SetPart ? setPart(folder, set)
                                                                    : dropPart(folder, set)) {
            return failed;
        }
        if (std::find(changed.begin(), changed.end(), folder) == changed.end()) {
            changed.push_back(folder);
        }
    }
    // The sets' new state must last before the journal that names it goes.
    for (const fs::path& folder : changed) {
        if (native::entryExists(folder)) {
            if (auto failed = native::syncFolder(folder)) {
                return failed;
            }
        }
    }
    return std::nullopt;
}

void discardStagedChanges(const fs::path& planeFolder, const std::vector<JournalEntry>& entries)
{
    std::vector<fs::path> staging;
    for (const JournalEntry& entry : entries) {
        if (entry.kind != JournalEntry::Kind::SetPart) {
            continue;
        }
        const auto place = partPlace(planeFolder, entry.name);
        if (!place || linkAmongKeptFiles(place->first)) {
            continue;
        }
        (void)removeSetFolder(inFolder(place->first, staged(place->second)));
        if (std::find(staging.begin(), staging.end(), place->first) == staging.end()) {
            staging.push_back(place->first);
        }
    }
    // Folders this change made for a plane go again when they stayed empty.
    for (const fs::path& folder : staging) {
        (void)native::removeEmptyFolder(folder);
    }
    if (!staging.empty()) {
        (void)native::removeEmptyFolder(planeFolder.parent_path());
    }
    // Gone for good before the journal that names them goes: the flush of
    // the folder that holds the outermost one left covers what was inside.
    std::vector<fs::path> holders;
    for (const fs::path& folder : staging) {
        fs::path holder = folder;
        for (int up = 0; up < 2 && !native::entryExists(holder); ++up) {
            holder = holder.parent_path();
        }
        if (std::find(holders.begin(), holders.end(), holder) == holders.end()) {
            holders.push_back(holder);
        }
    }
    for (const fs::path& holder : holders) {
        (void)native::syncFolder(holder);
    }
}

} // namespace ptl
