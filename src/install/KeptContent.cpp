// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/KeptContent.h"

#include "install/KeptHistory.h"
#include "install/KeptSetStaging.h"
#include "install/Sha256.h"
#include "install/SkinFileNames.h"
#include "install/transaction/Durability.h"
#include "platform/os/NativeFiles.h"

#include <vector>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

namespace {

constexpr std::string_view contentPartPrefix = "content-";
constexpr std::string_view stagedMark = ".new-";
constexpr std::string_view retiredMark = ".old-";

fs::path contentEntry(const fs::path& keptFolder, std::string_view mark, std::string_view sha256)
{
    return native::entryIn(keptContentFolder(keptFolder), std::string(mark) + std::string(sha256));
}

MaybeFailure removeIfThere(const fs::path& file)
{
    if (!native::entryExists(file)) {
        return std::nullopt;
    }
    return native::removeFile(file);
}

// No content file is read or changed through a link.
bool contentFolderIsOurs(const fs::path& keptFolder)
{
    return !native::isLink(keptFolder) && !native::isLink(keptContentFolder(keptFolder));
}

bool bytesGive(const fs::path& file, std::string_view sha256)
{
    std::string there;
    return !native::isLink(file) && !sha256OfFile(file, there) && there == sha256;
}

} // namespace

fs::path keptContentFolder(const fs::path& keptFolder)
{
    return native::entryIn(keptFolder, keptContentFolderName);
}

std::string contentPartName(std::string_view sha256)
{
    return std::string(contentPartPrefix) + std::string(sha256);
}

std::optional<std::string> contentHashOfPart(std::string_view part)
{
    if (!part.starts_with(contentPartPrefix) ||
        !isSha256Text(part.substr(contentPartPrefix.size()))) {
        return std::nullopt;
    }
    return std::string(part.substr(contentPartPrefix.size()));
}

std::optional<fs::path> soundContentFile(const fs::path& keptFolder, std::string_view sha256)
{
    const fs::path file = contentEntry(keptFolder, "", sha256);
    if (!contentFolderIsOurs(keptFolder) || !native::existsWithExactName(file) ||
        !bytesGive(file, sha256)) {
        return std::nullopt;
    }
    return file;
}

MaybeFailure setContentPart(const fs::path& keptFolder, std::string_view sha256)
{
    if (!contentFolderIsOurs(keptFolder)) {
        return native::linkRefused();
    }
    const fs::path next = contentEntry(keptFolder, stagedMark, sha256);
    const fs::path current = contentEntry(keptFolder, "", sha256);
    const fs::path old = contentEntry(keptFolder, retiredMark, sha256);
    if (native::entryExists(next)) {
        // One there already was found damaged, or the change would not
        // have staged its own: the sound bytes take its place.
        if (native::entryExists(current)) {
            if (auto failed = removeIfThere(old)) {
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
    return removeIfThere(old);
}

MaybeFailure dropContentPart(const fs::path& keptFolder, std::string_view sha256)
{
    if (!contentFolderIsOurs(keptFolder)) {
        return native::linkRefused();
    }
    const fs::path current = contentEntry(keptFolder, "", sha256);
    const fs::path old = contentEntry(keptFolder, retiredMark, sha256);
    if (native::entryExists(current)) {
        if (auto failed = removeIfThere(old)) {
            return failed;
        }
        if (auto failed = native::renameNoReplace(current, old)) {
            return failed;
        }
    }
    return removeIfThere(old);
}

void discardContentPart(const fs::path& keptFolder, std::string_view sha256)
{
    if (contentFolderIsOurs(keptFolder)) {
        (void)removeIfThere(contentEntry(keptFolder, stagedMark, sha256));
    }
}

void tidyContentFolder(const fs::path& keptFolder)
{
    const fs::path folder = keptContentFolder(keptFolder);
    std::vector<native::ListedEntry> entries;
    if (!contentFolderIsOurs(keptFolder) || !native::entryExists(folder) ||
        native::listOwnFolder(folder, entries)) {
        return;
    }
    for (const native::ListedEntry& entry : entries) {
        const std::string_view name = entry.name;
        if (entry.regularFile && (name.starts_with(stagedMark) || name.starts_with(retiredMark)) &&
            isSha256Text(name.substr(stagedMark.size()))) {
            (void)native::removeFile(native::entryIn(folder, entry.name));
        }
    }
    (void)native::removeEmptyFolder(folder);
}

std::map<std::string, int> keptHashCounts(const fs::path& keptFolder)
{
    std::map<std::string, int> counts;
    std::vector<native::ListedEntry> planes;
    if (native::isLink(keptFolder) || native::listOwnFolder(keptFolder, planes)) {
        return counts;
    }
    for (const native::ListedEntry& plane : planes) {
        if (plane.regularFile || !isPlaneCode(plane.name)) {
            continue;
        }
        const fs::path planeFolder = native::entryIn(keptFolder, plane.name);
        std::vector<KeptManifest> lists;
        for (const HistoryStep& step : readHistory(planeFolder)) {
            if (step.manifest) {
                lists.push_back(*step.manifest);
            }
        }
        if (auto original = readKeptSet(planeFolder, KeptSet::Original)) {
            lists.push_back(*original);
        }
        for (const KeptManifest& list : lists) {
            for (const KeptFile& file : list.kept) {
                if (!file.sha256.empty()) {
                    ++counts[file.sha256];
                }
            }
        }
    }
    return counts;
}

bool ContentStaging::linkFromContent(const fs::path& from, const fs::path& target,
                                     const std::string& sha256)
{
    if (refused_.contains(sha256) || !contentFolderIsOurs(keptFolder_)) {
        return false;
    }
    auto serving = serving_.find(sha256);
    if (serving == serving_.end()) {
        if (auto sound = soundContentFile(keptFolder_, sha256);
            sound && !recorded_.contains(sha256)) {
            serving = serving_.emplace(sha256, *sound).first;
        } else if (recorded_.contains(sha256) &&
                   !durable::partsFolderMade(keptContentFolder(keptFolder_))) {
            const fs::path staged = contentEntry(keptFolder_, stagedMark, sha256);
            (void)removeIfThere(staged);
            const auto earlier = earlier_.find(sha256);
            bool made = earlier != earlier_.end() && bytesGive(earlier->second, sha256) &&
                        !native::linkFile(earlier->second, staged);
            std::string copied;
            if (!made && !copyKeptFile(from, staged, copied)) {
                made = copied == sha256;
                if (!made) {
                    (void)native::removeFile(staged);
                }
            }
            if (!made) {
                refused_.insert(sha256);
                return false;
            }
            serving = serving_.emplace(sha256, staged).first;
        } else {
            refused_.insert(sha256);
            return false;
        }
    }
    if (!native::linkFile(serving->second, target)) {
        return true;
    }
    // No hard links here: the step keeps the bytes itself, and a content file
    // this change staged moves into it rather than staying as a second copy.
    refused_.insert(sha256);
    const fs::path staged = contentEntry(keptFolder_, stagedMark, sha256);
    if (serving->second == staged) {
        serving_.erase(serving);
        return !native::renameNoReplace(staged, target);
    }
    return false;
}

} // namespace ptl
