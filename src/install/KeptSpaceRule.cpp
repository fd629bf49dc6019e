// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/KeptSpaceRule.h"

#include "install/KeptContent.h"
#include "platform/os/EntryTypes.h"
#include "platform/os/FileFacts.h"
#include "platform/os/NativeFiles.h"

#include <algorithm>
#include <cmath>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

namespace {

std::optional<std::uintmax_t> limitForTests;

std::string skinsText(const std::vector<std::int16_t>& skins, bool originals)
{
    std::string text;
    for (std::size_t i = 0; i < skins.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == skins.size() ? " and " : ", ") + std::to_string(skins[i]);
    }
    std::string said;
    if (!skins.empty()) {
        said = (skins.size() == 1 ? "skin " : "skins ") + text;
    }
    if (originals) {
        said += std::string(said.empty() ? "" : ", and ") + "putting back the original";
    }
    return said;
}

} // namespace

std::uintmax_t keptSpaceAllowed(const fs::path& keptFolder)
{
    if (limitForTests) {
        return *limitForTests;
    }
    fs::path disk = keptFolder;
    while (!disk.empty() && native::entryType(disk) == native::EntryType::Missing) {
        disk = disk.parent_path();
    }
    std::uintmax_t available = 0;
    if (native::freeSpace(disk, available)) {
        return keptSpaceCeiling;
    }
    return std::min(keptSpaceCeiling, available / 10);
}

namespace {

// Each name of a file adds its share of the bytes, so that a file kept
// under several names counts once in all.
void addBytesIn(const fs::path& folder, long double& total)
{
    std::vector<native::ListedEntry> entries;
    if (native::isLink(folder) || native::listOwnFolder(folder, entries)) {
        return;
    }
    for (const native::ListedEntry& entry : entries) {
        const fs::path path = native::entryIn(folder, entry.name);
        if (entry.regularFile) {
            std::uintmax_t size = 0;
            if (native::fileSize(path, size)) {
                continue;
            }
            // Where the count of names is not known (0), each name counts
            // whole: never too little.
            const unsigned names = native::nameCount(path);
            total += static_cast<long double>(size) / static_cast<long double>(std::max(1u, names));
        } else if (!native::isLink(path) && native::entryType(path) == native::EntryType::Folder) {
            addBytesIn(path, total);
        }
    }
}

} // namespace

std::uintmax_t bytesIn(const fs::path& folder)
{
    long double total = 0;
    addBytesIn(folder, total);
    return static_cast<std::uintmax_t>(std::llround(total));
}

ScopedKeptSpaceLimit::ScopedKeptSpaceLimit(std::uintmax_t bytes) : before_(limitForTests)
{
    limitForTests = bytes;
}

ScopedKeptSpaceLimit::~ScopedKeptSpaceLimit()
{
    limitForTests = before_;
}

namespace {

// The share of the content file's bytes that its own name holds.
std::uintmax_t contentShare(const fs::path& file)
{
    std::uintmax_t size = 0;
    if (native::fileSize(file, size)) {
        return 0;
    }
    // Where the count of names is not known (0), the name holds it all.
    return size / std::max(1u, native::nameCount(file));
}

} // namespace

std::string stepsBeyondTheSpaceRule(const fs::path& keptFolder, std::uintmax_t adding,
                                    const std::vector<PlaneOfChange>& planes,
                                    const std::map<std::string, int>& namedByTheChange,
                                    std::vector<JournalEntry>& entries)
{
    const std::uintmax_t allowed = keptSpaceAllowed(keptFolder);
    std::uintmax_t size = bytesIn(keptFolder) + adding;
    // Content goes once no set or step names its hash any more.
    std::map<std::string, int> named;
    if (size > allowed) {
        named = keptHashCounts(keptFolder);
        for (const auto& [hash, count] : namedByTheChange) {
            named[hash] += count;
        }
    }
    const auto dropContentOf = [&](const KeptManifest& step) {
        for (const KeptFile& file : step.kept) {
            const auto found = named.find(file.sha256);
            if (file.sha256.empty() || found == named.end() || --found->second > 0) {
                continue;
            }
            if (const auto content = soundContentFile(keptFolder, file.sha256)) {
                entries.push_back({JournalEntry::Kind::DropPart, contentPartName(file.sha256), {}});
                size -= std::min(size, contentShare(*content));
            }
        }
    };
    std::string told;
    for (const PlaneOfChange& plane : planes) {
        if (size <= allowed) {
            break;
        }
        const std::vector<HistoryStep> steps = readHistory(plane.folder);
        std::vector<std::int16_t> skins;
        bool originals = false;
        std::size_t dropped = 0;
        // The first step stays: it is the oldest state the history reaches.
        for (std::size_t i = 1; i < steps.size() && size > allowed; ++i) {
            const HistoryStep& step = steps[i];
            if (step.number == 0) {
                continue;
            }
            entries.push_back({JournalEntry::Kind::DropPart,
                               native::textFromPath(step.folder.filename()) + plane.part,
                               {}});
            const std::uintmax_t bytes = bytesIn(step.folder);
            size -= std::min(size, bytes);
            ++dropped;
            if (!step.manifest) {
                continue;
            }
            dropContentOf(*step.manifest);
            if (step.manifest->change.kind == KeptChange::Kind::PuttingBackOriginal) {
                originals = true;
            } else if (std::find(skins.begin(), skins.end(), step.manifest->change.skin) ==
                       skins.end()) {
                skins.push_back(step.manifest->change.skin);
            }
        }
        if (dropped == 0) {
            continue;
        }
        std::sort(skins.begin(), skins.end());
        const std::string which = skinsText(skins, originals);
        told += std::string(told.empty() ? "" : "\n") + "The " +
                (dropped == 1 ? std::string("oldest step")
                              : std::to_string(dropped) + " oldest steps") +
                " of " + plane.words + " history " + (dropped == 1 ? "was" : "were") + " dropped" +
                (which.empty() ? "" : " (" + which + ")") +
                ", to keep Paintloupe's kept files under 1 GiB and 10 % of the free disk "
                "space; undo no longer reaches back that far, and the original skin can still be "
                "put back.";
    }
    return told;
}

} // namespace ptl
