// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/KeptSkins.h"

#include "install/KeptHistory.h"
#include "install/SkinFileNames.h"
#include "install/transaction/JournalNames.h"
#include "platform/names/LetterCase.h"
#include "platform/os/NativeFiles.h"
#include "platform/text/PeoplesText.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

namespace {

// Whether two files hold the same bytes.
bool sameBytes(const fs::path& a, const fs::path& b)
{
    std::unique_ptr<native::ReadHandle> first;
    std::unique_ptr<native::ReadHandle> second;
    // A failure counts as true here, so a file that cannot be opened is taken as different, as is
    // one that fails while being read.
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
        // The second file may give fewer bytes per read: against 65536 from the first, perhaps
        // 40000 and then 25536. Filling up to gotOne keeps both at the same offset.
        while (gotTwo < gotOne) {
            std::size_t got = 0;
            if (second->read(two.data() + gotTwo, gotOne - gotTwo, got) || got == 0) {
                return false;
            }
            gotTwo += got;
        }
        // The first file has ended; without one more read, a longer second file with the same
        // beginning would pass as equal.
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

constexpr std::size_t largestKeptText = 4 * 1024 * 1024;

MaybeFailure readKeptText(const fs::path& file, std::string& text)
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

std::string_view keptSetName(KeptSet set)
{
    return set == KeptSet::Original ? "original" : "previous";
}

std::optional<fs::path> keptPlaneFolder(const fs::path& programFolder, std::string_view planeCode)
{
    const auto plane = plainNameFromText(encodedName(planeCode));
    if (!plane || plane->starts_with(".")) {
        return std::nullopt;
    }
    return native::entryIn(native::entryIn(programFolder, keptFolderName), *plane);
}

std::optional<fs::path> otherPlaneFolder(const fs::path& planeFolder, std::string_view planeCode)
{
    // The code goes into the path unencoded, so only four letters or digits pass: beside
    // Kept/109E, 190A gives Kept/190A.
    if (!isPlaneCode(planeCode)) {
        return std::nullopt;
    }
    return native::entryIn(planeFolder.parent_path(), planeCode);
}

fs::path keptSetFolder(const fs::path& planeFolder, KeptSet set)
{
    return native::entryIn(planeFolder, keptSetName(set));
}

std::optional<KeptManifest> readKeptSet(const fs::path& planeFolder, KeptSet set)
{
    const fs::path folder = keptSetFolder(planeFolder, set);
    if (!native::entryExists(folder) || linkAmongSetFiles(planeFolder, keptSetName(set))) {
        return std::nullopt;
    }
    std::string text;
    const bool read = !readKeptText(native::entryIn(folder, manifestFileName), text);
    auto manifest = read ? parseManifest(text) : std::nullopt;
    if (!manifest && read) {
        const std::string planeCode = native::textFromPath(planeFolder.filename());
        manifest = parseEarlierManifest(text, planeCode);
        std::string madeList;
        if (manifest && set == KeptSet::Original &&
            !readKeptText(native::entryIn(planeFolder, earlierMadeListName), madeList)) {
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
    // Another plane's files are never acted on from this plane's set.
    const std::string planeCode = native::textFromPath(planeFolder.filename());
    const auto foreign = [&](const std::string& name) {
        if (platform::fold(planeOfFile(name, planeCode)) == platform::fold(planeCode)) {
            return false;
        }
        manifest->foreign.push_back(name);
        return true;
    };
    std::erase_if(manifest->kept, [&](const KeptFile& file) { return foreign(file.name); });
    std::erase_if(manifest->made, foreign);
    for (const KeptFile& file : manifest->kept) {
        if (!native::existsWithExactName(native::entryIn(folder, file.name))) {
            return std::nullopt;
        }
    }
    return manifest;
}

Failure manifestProblem(const fs::path& planeFolder, KeptSet set)
{
    std::string text;
    if (auto failed = readKeptText(
            native::entryIn(keptSetFolder(planeFolder, set), manifestFileName), text)) {
        return *failed;
    }
    return Failure{failure::pathFileAccess, "it is not a list that Paintloupe wrote"};
}

bool gameFolderHolds(const fs::path& gameFolder, const fs::path& planeFolder, KeptSet set,
                     const KeptManifest& manifest)
{
    return gameFolderHolds(gameFolder, keptSetFolder(planeFolder, set), manifest);
}

bool gameFolderHolds(const fs::path& gameFolder, const fs::path& folder,
                     const KeptManifest& manifest)
{
    for (const std::string& name : manifest.made) {
        if (native::existsWithExactName(native::entryIn(gameFolder, name))) {
            return false;
        }
    }
    for (const KeptFile& file : manifest.kept) {
        const fs::path game = native::entryIn(gameFolder, file.name);
        if (!native::existsWithExactName(game) ||
            !sameBytes(game, native::entryIn(folder, file.name))) {
            return false;
        }
    }
    return true;
}

} // namespace ptl
