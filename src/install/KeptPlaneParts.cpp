// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/KeptPlaneParts.h"

#include "install/KeptContent.h"
#include "install/KeptHistory.h"
#include "install/SkinFileNames.h"
#include "install/transaction/Durability.h"
#include "platform/os/NativeFiles.h"

#include <algorithm>
#include <memory>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

namespace {

// A set's folder holds files only; a link of its name is left alone.
MaybeFailure removeSetFolder(const fs::path& folder)
{
    // A folder that is not there counts as removed, which lets setPart and dropPart run again
    // after they were cut short.
    if (!native::entryExists(folder)) {
        return std::nullopt;
    }
    std::vector<native::ListedEntry> entries;
    if (auto failed = native::listOwnFolder(folder, entries)) {
        return failed;
    }
    for (const native::ListedEntry& entry : entries) {
        if (auto failed = native::removeFile(native::entryIn(folder, entry.name))) {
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

// The plane folder a journal's part names, and the set's name in it.
std::optional<std::pair<fs::path, std::string>> partPlace(const fs::path& planeFolder,
                                                          std::string_view word)
{
    const auto [set, plane] = splitPart(word);
    if (!isKeptSetName(set) && !stepNumberOfName(set)) {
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

// With ".new-previous" and "previous" both there, "previous" becomes ".old-previous",
// ".new-previous" becomes "previous", and the old one is removed. Cut short after the first
// rename, the next run finds no current set and goes on with the second; cut short after that, it
// finds nothing staged and only removes the old set.
MaybeFailure setPart(const fs::path& planeFolder, std::string_view part)
{
    const fs::path next = native::entryIn(planeFolder, stagedSetName(part));
    const fs::path current = native::entryIn(planeFolder, part);
    const fs::path old = native::entryIn(planeFolder, retiredSetName(part));
    if (native::entryExists(next)) {
        if (native::entryExists(current)) {
            // An old folder left from before would be in the way of the rename, which replaces
            // nothing. The current and the staged set are both still whole at this point.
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
    const fs::path current = native::entryIn(planeFolder, part);
    const fs::path old = native::entryIn(planeFolder, retiredSetName(part));
    if (native::entryExists(current)) {
        if (auto failed = removeSetFolder(old)) {
            return failed;
        }
        if (auto failed = native::renameNoReplace(current, old)) {
            return failed;
        }
    }
    // Also reached when the current set is already gone, to finish a removal that was cut short
    // after the rename.
    return removeSetFolder(old);
}

} // namespace

bool isKeptSetName(std::string_view word)
{
    return word == "original" || word == "previous";
}

bool isKeptPartName(std::string_view word)
{
    if (contentHashOfPart(word)) {
        return true;
    }
    const auto [set, plane] = splitPart(word);
    return (isKeptSetName(set) || stepNumberOfName(set)) &&
           (word.find(':') == std::string_view::npos || isPlaneCode(plane));
}

void tidyKeptPlaneFolder(const fs::path& planeFolder)
{
    for (const std::string_view set : {"original", "previous"}) {
        (void)removeSetFolder(native::entryIn(planeFolder, stagedSetName(set)));
        (void)removeSetFolder(native::entryIn(planeFolder, retiredSetName(set)));
    }
    std::vector<native::ListedEntry> entries;
    if (native::isLink(planeFolder) || native::listOwnFolder(planeFolder, entries)) {
        return;
    }
    for (const native::ListedEntry& entry : entries) {
        if ((entry.name.starts_with(".new-") || entry.name.starts_with(".old-")) &&
            isStepFolderName(entry.name) &&
            !native::isLink(native::entryIn(planeFolder, entry.name))) {
            (void)removeSetFolder(native::entryIn(planeFolder, entry.name));
        }
    }
}

std::optional<std::string> readyForChange(const fs::path& planeFolder)
{
    // The links are looked for first because the tidying removes files, and that must not happen
    // through a link.
    if (auto link = linkAmongKeptFiles(planeFolder)) {
        return link;
    }
    tidyKeptPlaneFolder(planeFolder);
    return std::nullopt;
}

KeptPlaneForChange readyKeptPlane(const fs::path& programFolder, std::string_view planeCode)
{
    const auto folder = keptPlaneFolder(programFolder, planeCode);
    // With no folder for the plane both fields stay empty, so an empty link alone does not mean
    // that the plane is ready; the folder has to be checked too.
    if (!folder) {
        return {};
    }
    return {folder, readyForChange(*folder)};
}

void tidyKeptFolder(const fs::path& keptFolder)
{
    std::vector<native::ListedEntry> planes;
    if (!native::entryExists(keptFolder) || native::listOwnFolder(keptFolder, planes)) {
        return;
    }
    tidyContentFolder(keptFolder);
    for (const native::ListedEntry& plane : planes) {
        const fs::path folder = native::entryIn(keptFolder, plane.name);
        if (plane.name == keptContentFolderName) {
            continue;
        }
        if (!plane.regularFile && !native::isLink(folder)) {
            tidyKeptPlaneFolder(folder);
            (void)native::removeEmptyFolder(folder);
        }
    }
    (void)native::removeEmptyFolder(keptFolder);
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
    const fs::path keptFolder = planeFolder.parent_path();
    for (const JournalEntry& entry : entries) {
        if (entry.kind != JournalEntry::Kind::SetPart &&
            entry.kind != JournalEntry::Kind::DropPart) {
            continue;
        }
        if (const auto hash = contentHashOfPart(entry.name)) {
            if (auto failed = entry.kind == JournalEntry::Kind::SetPart
                                  ? setContentPart(keptFolder, *hash)
                                  : dropContentPart(keptFolder, *hash)) {
                return failed;
            }
            const fs::path content = keptContentFolder(keptFolder);
            if (std::find(changed.begin(), changed.end(), content) == changed.end()) {
                changed.push_back(content);
            }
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
    return durable::partsInPlace(changed);
}

void discardStagedChanges(const fs::path& planeFolder, const std::vector<JournalEntry>& entries)
{
    std::vector<fs::path> staging;
    bool content = false;
    for (const JournalEntry& entry : entries) {
        if (entry.kind != JournalEntry::Kind::SetPart) {
            continue;
        }
        if (const auto hash = contentHashOfPart(entry.name)) {
            discardContentPart(planeFolder.parent_path(), *hash);
            content = true;
            continue;
        }
        const auto place = partPlace(planeFolder, entry.name);
        if (!place || linkAmongKeptFiles(place->first)) {
            continue;
        }
        (void)removeSetFolder(native::entryIn(place->first, stagedSetName(place->second)));
        if (std::find(staging.begin(), staging.end(), place->first) == staging.end()) {
            staging.push_back(place->first);
        }
    }
    // Folders this change made go again when they stayed empty.
    const fs::path contentFolder = keptContentFolder(planeFolder.parent_path());
    if (content && native::entryExists(contentFolder)) {
        // Its staged files gone for good, or the folder itself.
        const bool stays = native::removeEmptyFolder(contentFolder).has_value();
        durable::stagedPartsGone({stays ? contentFolder : planeFolder.parent_path()});
    }
    for (const fs::path& folder : staging) {
        (void)native::removeEmptyFolder(folder);
    }
    if (!staging.empty()) {
        (void)native::removeEmptyFolder(planeFolder.parent_path());
    }
    // The folder that holds the outermost one left.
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
    durable::stagedPartsGone(holders);
}

} // namespace ptl
