// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/KeptHistory.h"

#include "install/KeptLinks.h"
#include "install/KeptSkins.h"
#include "install/PlaneOwnership.h"
#include "install/Sha256.h"
#include "install/SkinFileNames.h"
#include "install/transaction/JournalNames.h"
#include "platform/names/LetterCase.h"
#include "platform/os/NativeFiles.h"

#include <algorithm>
#include <charconv>
#include <memory>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

namespace {

constexpr std::string_view stepPrefix = "step-";
// Far more steps than a plane ever takes; keeps the numbers' text short.
constexpr int largestStepNumber = 999999;

// Why a step's manifest cannot be used, or nothing.
std::optional<std::string> stepProblem(const KeptManifest& manifest, std::string_view planeCode,
                                       int number)
{
    if (!manifest.ended) {
        return std::string("its list was cut short");
    }
    if (!manifest.ignored.empty()) {
        return "its list names " + encodedName(manifest.ignored.front()) +
               ", which is no skin file";
    }
    for (const KeptFile& file : manifest.kept) {
        if (file.sha256.empty()) {
            return "its list names " + encodedName(file.name) + " without its hash";
        }
    }
    if (auto foreign = foreignNameIn(manifest, planeCode)) {
        return foreign;
    }
    const auto relation = manifest.undoes ? manifest.undoes : manifest.redoes;
    if (relation && *relation >= number) {
        return std::string("its list names a later step");
    }
    return std::nullopt;
}

HistoryStep readStep(const fs::path& planeFolder, int number)
{
    HistoryStep step{number, native::entryIn(planeFolder, stepFolderName(number)), {}, {}};
    const fs::path list = native::entryIn(step.folder, manifestFileName);
    const std::string planeCode = native::textFromPath(planeFolder.filename());
    const auto damaged = [&](const std::string& why) {
        step.damage =
            "The kept step " + native::textFromPath(step.folder) + " is damaged: " + why + ".";
        return step;
    };
    std::string text;
    if (auto failed = readKeptText(list, text)) {
        return damaged("its list " + native::textFromPath(list) +
                       " cannot be read: " + reasonOf(*failed));
    }
    auto manifest = parseManifest(text);
    if (!manifest) {
        return damaged("its list is not one that Paintloupe wrote");
    }
    if (auto problem = stepProblem(*manifest, planeCode, number)) {
        return damaged(*problem);
    }
    step.manifest = std::move(manifest);
    return step;
}

} // namespace

std::string stepFolderName(int number)
{
    return std::string(stepPrefix) + std::to_string(number);
}

std::optional<int> stepNumberOfName(std::string_view name)
{
    if (!name.starts_with(stepPrefix)) {
        return std::nullopt;
    }
    const std::string_view digits = name.substr(stepPrefix.size());
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // step-0: the set an earlier release kept as "previous", made a step.
    if (error != std::errc() || end != digits.data() + digits.size() || value < 0 ||
        value > largestStepNumber || (digits.front() == '0' && digits.size() > 1)) {
        return std::nullopt;
    }
    return value;
}

std::string foreignNameText(const std::string& name, std::string_view planeCode)
{
    return "its list names " + encodedName(name) + ", a file of the plane " +
           platform::fold(planeOfFile(name, planeCode));
}

std::optional<std::string> foreignNameIn(const KeptManifest& manifest, std::string_view planeCode)
{
    const std::string plane = platform::fold(planeCode);
    const auto foreign = [&](const std::string& name) -> std::optional<std::string> {
        const std::string owner = platform::fold(planeOfFile(name, planeCode));
        if (owner == plane) {
            return std::nullopt;
        }
        return foreignNameText(name, planeCode);
    };
    for (const KeptFile& file : manifest.kept) {
        if (auto found = foreign(file.name)) {
            return found;
        }
    }
    for (const std::string& name : manifest.made) {
        if (auto found = foreign(name)) {
            return found;
        }
    }
    return std::nullopt;
}

std::vector<HistoryStep> readHistory(const fs::path& planeFolder)
{
    std::vector<HistoryStep> steps;
    if (!native::entryExists(planeFolder) || linkAmongSteps(planeFolder)) {
        return steps; // a link in one set hides that set only
    }
    // Until the plane's next change makes it step 0 (KeptSkinsOfChange.h).
    const fs::path previous = keptSetFolder(planeFolder, KeptSet::Previous);
    if (native::entryExists(native::entryIn(planeFolder, stepFolderName(0)))) {
        // Made a step; the set's name goes with the same change.
    } else if (auto earlier = readKeptSet(planeFolder, KeptSet::Previous);
               earlier && earlier->fromFiles) {
        const fs::path list = native::entryIn(previous, manifestFileName);
        steps.push_back({0,
                         previous,
                         {},
                         "The kept step " + native::textFromPath(previous) +
                             " is damaged: its list " + native::textFromPath(list) +
                             " cannot be read: " +
                             reasonOf(manifestProblem(planeFolder, KeptSet::Previous)) + "."});
    } else if (earlier && !earlier->foreign.empty()) {
        steps.push_back({0,
                         previous,
                         {},
                         "The kept step " + native::textFromPath(previous) + " is damaged: " +
                             foreignNameText(earlier->foreign.front(),
                                             native::textFromPath(planeFolder.filename())) +
                             "."});
    } else if (earlier) {
        steps.push_back({0, previous, std::move(earlier), {}});
    }
    std::vector<native::ListedEntry> entries;
    if (native::listOwnFolder(planeFolder, entries)) {
        return steps;
    }
    std::vector<int> numbers;
    for (const native::ListedEntry& entry : entries) {
        if (const auto number = stepNumberOfName(entry.name); number && !entry.regularFile) {
            numbers.push_back(*number);
        }
    }
    std::sort(numbers.begin(), numbers.end());
    for (const int number : numbers) {
        steps.push_back(readStep(planeFolder, number));
    }
    return steps;
}

int nextStepNumber(const fs::path& planeFolder)
{
    int next = 1;
    std::vector<native::ListedEntry> entries;
    if (!native::entryExists(planeFolder) || native::listOwnFolder(planeFolder, entries)) {
        return next;
    }
    for (const native::ListedEntry& entry : entries) {
        std::string_view name = entry.name;
        // A step staged or retired by a change still counts.
        for (const std::string_view mark : {".new-", ".old-"}) {
            if (name.starts_with(mark)) {
                name.remove_prefix(mark.size());
            }
        }
        if (const auto number = stepNumberOfName(name)) {
            next = std::max(next, *number + 1);
        }
    }
    return next;
}

UndoAndRedo undoAndRedoOf(const std::vector<HistoryStep>& steps)
{
    std::vector<const HistoryStep*> undo;
    std::vector<const HistoryStep*> redo;
    const auto without = [](std::vector<const HistoryStep*>& stack, int number) {
        std::erase_if(stack, [&](const HistoryStep* s) { return s->number == number; });
    };
    for (const HistoryStep& step : steps) {
        const auto& m = step.manifest;
        if (m && m->undoes) {
            without(undo, *m->undoes);
            redo.push_back(&step);
        } else if (m && m->redoes) {
            without(redo, *m->redoes);
            undo.push_back(&step);
        } else if (step.number == 0 && m && m->change.undone) {
            // The earlier release's set that an undo left: putting it back redoes.
            redo.push_back(&step);
        } else {
            undo.push_back(&step);
            redo.clear();
        }
    }
    UndoAndRedo result;
    if (!undo.empty()) {
        result.undo = *undo.back();
        // A number missing after it is a step that was dropped.
        int expected = std::max(1, result.undo->number + 1);
        for (const HistoryStep& step : steps) {
            if (step.number > result.undo->number) {
                result.undoBeyondDropped = result.undoBeyondDropped || step.number != expected;
                expected = step.number + 1;
            }
        }
    }
    if (!redo.empty()) {
        result.redo = *redo.back();
    }
    return result;
}

std::map<std::string, fs::path> keptFilesByHash(const fs::path& keptFolder)
{
    std::map<std::string, fs::path> found;
    std::vector<native::ListedEntry> planes;
    if (native::isLink(keptFolder) || native::listOwnFolder(keptFolder, planes)) {
        return found;
    }
    for (const native::ListedEntry& plane : planes) {
        const fs::path planeFolder = native::entryIn(keptFolder, plane.name);
        if (plane.regularFile || !isPlaneCode(plane.name)) {
            continue;
        }
        std::vector<HistoryStep> sets = readHistory(planeFolder);
        if (auto original = readKeptSet(planeFolder, KeptSet::Original)) {
            sets.push_back({0, keptSetFolder(planeFolder, KeptSet::Original), original, {}});
        }
        for (const HistoryStep& set : sets) {
            for (const KeptFile& file :
                 set.manifest ? set.manifest->kept : std::vector<KeptFile>{}) {
                if (!file.sha256.empty()) {
                    found.emplace(file.sha256, native::entryIn(set.folder, file.name));
                }
            }
        }
    }
    return found;
}

std::optional<std::string> damagedFileOf(const HistoryStep& step)
{
    if (!step.manifest) {
        return step.damage;
    }
    for (const KeptFile& file : step.manifest->kept) {
        const fs::path kept = native::entryIn(step.folder, file.name);
        if (!native::existsWithExactName(kept)) {
            return "The kept file " + native::textFromPath(kept) + " is missing.";
        }
        if (file.sha256.empty()) {
            continue; // kept before files were known by their hash
        }
        std::string hash;
        if (auto failed = sha256OfFile(kept, hash)) {
            return "The kept file " + native::textFromPath(kept) +
                   " cannot be read: " + reasonOf(*failed);
        }
        if (hash != file.sha256) {
            return "The kept file " + native::textFromPath(kept) +
                   " is damaged: its bytes are not those that were kept.";
        }
    }
    return std::nullopt;
}

} // namespace ptl
