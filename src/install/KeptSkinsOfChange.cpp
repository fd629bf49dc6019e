// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/KeptSkinsOfChange.h"

#include "install/KeptContent.h"
#include "install/KeptHistory.h"
#include "install/KeptSpaceRule.h"
#include "install/PlaneOwnership.h"
#include "install/Sha256.h"
#include "platform/os/FileFacts.h"
#include "platform/os/NativeFiles.h"
#include "platform/os/TodayDate.h"

#include <algorithm>
#include <map>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

namespace {

std::uintmax_t bytesOf(const std::vector<KeptSource>& files)
{
    std::uintmax_t total = 0;
    for (const KeptSource& source : files) {
        std::uintmax_t size = 0;
        total += native::fileSize(source.from, size) ? 0 : size;
    }
    return total;
}

// The original set gains what no earlier change had changed. One that is
// there but not whole is left as it is.
// Nothing when it gains nothing: its manifest and the files to stage.
std::optional<std::pair<KeptManifest, std::vector<KeptSource>>>
grownOriginal(const PlaneShare& share, const KeptChange& what, const std::string& today,
              std::vector<std::string>& notes)
{
    const fs::path originalFolder = keptSetFolder(share.folder, KeptSet::Original);
    const auto original = readKeptSet(share.folder, KeptSet::Original);
    if (!original && native::entryExists(originalFolder)) {
        return std::nullopt;
    }
    KeptManifest grown = original.value_or(KeptManifest{what, today, {}, {}});
    std::vector<KeptSource> files;
    for (const KeptFile& file : grown.kept) {
        files.push_back({originalFolder / native::pathFromText(file.name), file});
    }
    // A manifest that could not be read is written anew, from the files the
    // set holds; and one that named what is no skin file loses that.
    bool gained = !original || original->fromFiles || !original->ignored.empty() ||
                  !original->foreign.empty() ||
                  std::any_of(original->kept.begin(), original->kept.end(),
                              [](const KeptFile& file) { return file.sha256.empty(); });
    if (original && original->fromFiles) {
        notes.push_back(
            native::textFromPath(originalFolder / native::pathFromText(manifestFileName)) +
            " could not be read: " + reasonOf(manifestProblem(share.folder, KeptSet::Original)) +
            "\nIt has been written anew from the files it keeps; the names of "
            "files made since it was first kept are no longer known.");
        grown.change = what;
        grown.date = today;
        grown.fromFiles = false;
    }
    grown.ignored.clear();
    grown.foreign.clear();
    for (const KeptSource& source : share.kept) {
        if (!grown.names(source.file.name)) {
            grown.kept.push_back(source.file);
            files.push_back(source);
            gained = true;
        }
    }
    for (const std::string& name : share.made) {
        if (!grown.names(name)) {
            grown.made.push_back(name);
            gained = true;
        }
    }
    if (!gained) {
        return std::nullopt;
    }
    return std::make_pair(std::move(grown), std::move(files));
}

// The earlier release's "previous" set, whole and readable, as the step it
// becomes: its manifest and its files.
std::optional<std::pair<KeptManifest, std::vector<KeptSource>>>
earlierSetAsStep(const fs::path& planeFolder)
{
    if (native::entryExists(native::entryIn(planeFolder, stepFolderName(0)))) {
        return std::nullopt;
    }
    auto earlier = readKeptSet(planeFolder, KeptSet::Previous);
    if (!earlier || earlier->fromFiles || !earlier->foreign.empty()) {
        return std::nullopt; // a damaged set stays as it is, and is told
    }
    const fs::path folder = keptSetFolder(planeFolder, KeptSet::Previous);
    std::vector<KeptSource> files;
    for (const KeptFile& file : earlier->kept) {
        files.push_back({native::entryIn(folder, file.name), file});
    }
    earlier->ignored.clear();
    return std::make_pair(std::move(*earlier), std::move(files));
}

} // namespace

MaybeFailure KeptSetsOfChange::partsToStage(const ChangeDone& done,
                                            std::vector<JournalEntry>& entries)
{
    const std::map<std::string, PlaneShare> shares = sharesOf(done, planeFolder_, planeCode_);
    const std::string today = todayMonthDayYear();
    std::vector<PlaneOfChange> planes;
    std::uintmax_t adding = 0;
    for (const auto& [owner, share] : shares) {
        if (!share.part.empty()) {
            // Checked for the change's own plane before it began.
            if (const auto link = readyForChange(share.folder)) {
                return Failure{failure::pathFileAccess,
                               *link + " is a link, which Paintloupe does not follow"};
            }
        }
        // A new step of the plane's history; no earlier step is touched.
        KeptManifest step{what_, today, {}, share.made};
        step.byName = byName_;
        if (share.part.empty()) {
            step.undoes = undoes_;
            step.redoes = redoes_;
        }
        for (const KeptSource& source : share.kept) {
            step.kept.push_back(source.file);
        }
        const std::string stepName = stepFolderName(nextStepNumber(share.folder));
        entries.push_back({JournalEntry::Kind::SetPart, stepName + share.part, {}});
        staging_.push_back({share.folder, stepName, share.kept, step});
        adding += bytesOf(share.kept);
        // Its own plane's oldest steps go first.
        const std::string words =
            share.part.empty() && !byName_.empty()
                ? "the " + byName_ + "'s"
                : "the plane " + (share.part.empty() ? planeCode_ : owner) + "'s";
        planes.insert(share.part.empty() ? planes.begin() : planes.end(),
                      {share.folder, share.part, words});
        // The set an earlier release kept as "previous" becomes step 0, its
        // files known by their hashes from now on.
        if (auto earlier = earlierSetAsStep(share.folder)) {
            entries.push_back({JournalEntry::Kind::SetPart, stepFolderName(0) + share.part, {}});
            entries.push_back({JournalEntry::Kind::DropPart, "previous" + share.part, {}});
            staging_.push_back(
                {share.folder, stepFolderName(0), std::move(earlier->second), earlier->first});
        }
        if (auto grown = grownOriginal(share, what_, today, notes_)) {
            adding += bytesOf(grown->second);
            adding -= std::min(adding, bytesIn(keptSetFolder(share.folder, KeptSet::Original)));
            entries.push_back({JournalEntry::Kind::SetPart, "original" + share.part, {}});
            staging_.push_back({share.folder, std::string(keptSetName(KeptSet::Original)),
                                std::move(grown->second), grown->first});
        }
    }
    // The content files this change is the first to keep, before the sets
    // that name them.
    const fs::path keptFolder = planeFolder_.parent_path();
    std::map<std::string, int> named;
    std::vector<JournalEntry> contentParts;
    for (const Staging& set : staging_) {
        for (const KeptSource& source : set.files) {
            std::string sha256;
            if (auto failed = sha256OfFile(source.from, sha256)) {
                return failed;
            }
            ++named[sha256];
            const bool asKept = source.file.sha256.empty() || source.file.sha256 == sha256;
            if (asKept && !soundContentFile(keptFolder, sha256) &&
                recordedContent_.insert(sha256).second) {
                contentParts.push_back({JournalEntry::Kind::SetPart, contentPartName(sha256), {}});
            }
        }
    }
    entries.insert(entries.begin(), contentParts.begin(), contentParts.end());
    const std::string dropped = stepsBeyondTheSpaceRule(keptFolder, adding, planes, named, entries);
    if (!dropped.empty()) {
        notes_.push_back(dropped);
    }
    return std::nullopt;
}

MaybeFailure KeptSetsOfChange::stage(std::vector<std::string>& told)
{
    ContentStaging content(planeFolder_.parent_path(), recordedContent_,
                           keptFilesByHash(planeFolder_.parent_path()));
    for (const Staging& set : staging_) {
        if (auto failed = stageKeptSet(set.folder, set.name, set.files, set.manifest, content)) {
            return failed;
        }
    }
    told.insert(told.end(), notes_.begin(), notes_.end());
    return std::nullopt;
}

} // namespace ptl
