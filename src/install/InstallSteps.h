// The steps of one replacement of a plane's skin files, shared by "Load to
// EAW" and by putting kept files back: each step is named in the journal
// before it is taken, and every replaced or deleted game file is kept in the
// keeping folder until the whole is complete (SkinInstaller.cpp says how).
#pragma once

#include "install/InstallJournal.h"
#include "install/InstallUndo.h"
#include "install/KeptSkins.h"
#include "install/SkinFileNames.h"
#include "install/SkinInstaller.h"
#include "platform/FileServices.h"
#include "platform/NativeFiles.h"
#include "state/Module1.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ptl::steps {

namespace fs = std::filesystem;
namespace native = platform::native;

inline std::string folded(std::string_view name)
{
    std::string text(name);
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

inline MaybeFailure copyContent(native::ReadHandle& source, native::WriteHandle& target)
{
    std::vector<unsigned char> buffer(64 * 1024);
    for (;;) {
        std::size_t got = 0;
        if (MaybeFailure failed = source.read(buffer.data(), buffer.size(), got)) {
            return failed;
        }
        if (got == 0) {
            return target.finish();
        }
        if (MaybeFailure failed = target.write(buffer.data(), got)) {
            return failed;
        }
    }
}

// Why one store file did not arrive in the game folder, in words a player
// understands: the file and the platform's reason.
struct CopyFault {
    std::string text;
};

class Installation {
public:
    Installation(const Module1& state, fs::path gameFolder)
        : state_(state), gameFolder_(std::move(gameFolder)),
          gameText_(native::textFromPath(gameFolder_)), journal_(gameFolder_)
    {
    }

    MaybeFailure begin(const JournalHeader& header) { return journal_.begin(header); }
    MaybeFailure record(const std::vector<JournalEntry>& entries)
    {
        return journal_.record(entries);
    }

    // Names that the copies will write: a deletion leaves a game file of
    // such a name (any letter case) to the copy, which replaces it in one
    // step (or, should the copy fail, deletes it then).
    void willCopyTo(const std::string& target) { copyTargets_.insert(folded(target)); }

    // Deletion by pattern, passing over what cannot go: a deleted file is
    // moved into the keeping folder. A read-only file stays without being
    // moved, as a failed deletion: a move would get through where a
    // deletion fails.
    void deleteMatching(const std::string& pattern)
    {
        const auto index = platform::FolderIndex::ofFolder(gameFolder_);
        std::vector<JournalEntry> keeps;
        for (const std::string& name : index.filesMatching(pattern)) {
            if (native::isReadOnly(gameFolder_ / native::pathFromText(name))) {
                continue;
            }
            if (copyTargets_.contains(folded(name))) {
                deferred_[folded(name)].push_back(name);
                continue;
            }
            keeps.push_back(keepEntry(name));
        }
        moveIntoKeeping(keeps);
    }

    // The deletions of an installation that deletes the plane's files first.
    void deletePlaneFiles(std::string_view planeCode)
    {
        const std::string code(planeCode);
        deleteMatching("P" + code + "*.tpc");
        deleteMatching("P" + code + "*.3dz");
        deleteMatching("VCG_" + code + "*.dat");
        deleteMatching("Load*.dat");
        settleDeletions();
    }

    // After the deletions: their moves last through a power cut before
    // anything depends on them.
    void settleDeletions()
    {
        (void)native::syncFolder(journal_.keepingFolder());
        (void)native::syncFolder(gameFolder_);
    }

    // Copies one listed store file into the game folder under its target
    // name, replacing every file of that name in any letter case.
    std::optional<CopyFault> copy(const std::string& listed)
    {
        const auto target = targetNameOf(listed);
        if (!target) {
            return CopyFault{listed + " could not be copied: its name is not a plain file name"};
        }
        return copyFile(platform::resolveExisting(state_.skinDir + listed), listed, *target, false);
    }

    // The same for a file outside the store (a kept one), shown as label.
    // besideTwins: only a file of exactly the target's name is replaced, so
    // that letter-case twins (kept where the file system holds them apart)
    // come back side by side.
    std::optional<CopyFault> copyFile(const std::optional<fs::path>& source,
                                      const std::string& label, const std::string& target,
                                      bool besideTwins = false)
    {
        auto fault = copyTo(source, label, target, besideTwins);
        if (fault) {
            deleteDeferred(target);
        }
        return fault;
    }

    // Deletes one game file under exactly its name, as a deletion by
    // pattern would: kept, and a read-only one stays.
    void deleteExact(const std::string& name)
    {
        if (copyTargets_.contains(folded(name)) || made_.contains(name) ||
            !native::existsWithExactName(inGame(name)) || native::isReadOnly(inGame(name))) {
            return;
        }
        moveIntoKeeping({keepEntry(name)});
    }

    // The game files this installation deleted or replaced, as they are in
    // the keeping folder: (name there, game name), in the order kept.
    std::vector<std::pair<std::string, std::string>> keptFiles() const
    {
        std::vector<std::pair<std::string, std::string>> files;
        std::set<std::string> seen;
        for (const JournalEntry& entry : journal_.entries()) {
            if (entry.kind == JournalEntry::Kind::Keep && !seen.contains(entry.name) &&
                native::entryExists(inKeeping(entry.kept))) {
                seen.insert(entry.name);
                files.emplace_back(entry.kept, entry.name);
            }
        }
        return files;
    }

    // The game files this installation made under names that were not
    // there before it.
    std::vector<std::string> madeFiles() const
    {
        std::vector<std::string> names;
        for (const JournalEntry& entry : journal_.entries()) {
            if (entry.kind == JournalEntry::Kind::Create &&
                native::existsWithExactName(inGame(entry.name))) {
                names.push_back(entry.name);
            }
        }
        return names;
    }

    // keptSets: the plane's folder of kept sets, whose staged changes go too.
    std::vector<UndoProblem> undo(const std::optional<fs::path>& keptSets = std::nullopt)
    {
        journal_.close();
        if (!journal_.begun()) {
            return {}; // the keeping folder could not even be made
        }
        if (keptSets) {
            discardStagedChanges(*keptSets, journal_.entries());
        }
        auto problems = undoSteps(gameFolder_, journal_.entries());
        if (problems.empty()) {
            if (auto failed = clearKeepingFolder(gameFolder_)) {
                problems.push_back(
                    {native::textFromPath(journal_.keepingFolder()), failed->description});
            }
        }
        return problems;
    }

    // Marks the installation complete once all its renames are on the disk;
    // from then on its kept files are no longer needed (clearAway).
    MaybeFailure complete()
    {
        (void)native::syncFolder(journal_.keepingFolder());
        (void)native::syncFolder(gameFolder_);
        if (auto failed = journal_.record({JournalEntry{}})) {
            return failed;
        }
        journal_.close();
        return std::nullopt;
    }

    bool clearAway() { return !clearKeepingFolder(gameFolder_); }

    const fs::path& gameFolder() const { return gameFolder_; }
    const std::vector<JournalEntry>& entries() const { return journal_.entries(); }
    const fs::path& keepingFolder() const { return journal_.keepingFolder(); }
    std::string cannotWrite(const Failure& failed) const
    {
        return "The game folder " + gameText_ + " cannot be written: " + failed.description;
    }

private:
    JournalEntry keepEntry(const std::string& name)
    {
        return {JournalEntry::Kind::Keep, name, std::to_string(++serial_) + "-" + name};
    }

    fs::path inGame(const std::string& name) const
    {
        return gameFolder_ / native::pathFromText(name);
    }
    fs::path inKeeping(const std::string& name) const
    {
        return journal_.keepingFolder() / native::pathFromText(name);
    }

    // Records the keeps, then moves each file; one that cannot move (in
    // use) stays, as a failed deletion would leave it.
    void moveIntoKeeping(const std::vector<JournalEntry>& keeps)
    {
        if (keeps.empty() || journal_.record(keeps)) {
            return;
        }
        for (const JournalEntry& keep : keeps) {
            (void)native::renameNoReplace(inGame(keep.name), inKeeping(keep.kept));
        }
    }

    // A copy whose target stayed where it was: the deletions left that game
    // file to it, so it goes now, as it would have gone before the copy.
    void deleteDeferred(const std::string& target)
    {
        const auto found = deferred_.find(folded(target));
        if (found == deferred_.end()) {
            return;
        }
        std::vector<JournalEntry> keeps;
        for (const std::string& name : found->second) {
            if (native::entryExists(inGame(name)) && !made_.contains(name)) {
                keeps.push_back(keepEntry(name));
            }
        }
        deferred_.erase(found);
        moveIntoKeeping(keeps);
    }

    std::optional<CopyFault> copyTo(const std::optional<fs::path>& source,
                                    const std::string& listed, const std::string& target,
                                    bool besideTwins)
    {
        const auto copyFailed = [&](const Failure& failed) {
            return CopyFault{listed + " could not be copied as " + target + ": " +
                             failed.description};
        };
        // Every game file of that name in any letter case: on a case-
        // sensitive file system there may be several.
        const auto index = platform::FolderIndex::ofFolder(gameFolder_);
        std::vector<std::string> matches;
        for (const auto& entry : index.entries()) {
            if (besideTwins ? entry.name == target : folded(entry.name) == folded(target)) {
                matches.push_back(entry.name);
            }
        }
        std::sort(matches.begin(), matches.end(), [&](const std::string& a, const std::string& b) {
            return (a == target) > (b == target) || ((a == target) == (b == target) && a < b);
        });
        for (const std::string& name : matches) {
            const fs::path path = inGame(name);
            std::error_code error;
            if (!fs::is_regular_file(fs::status(path, error))) {
                return CopyFault{name + " in the game folder is not a file."};
            }
            if (native::isReadOnly(path)) {
                return CopyFault{name + " in the game folder is read-only."};
            }
            if (auto failed = native::checkReplaceable(path)) {
                return CopyFault{
                    name + " in the game folder could not be replaced: " + failed->description};
            }
        }

        // The source file opens before anything changes.
        std::error_code error;
        if (!source || !fs::is_regular_file(fs::status(*source, error))) {
            return copyFailed(
                makeFailure(source ? failure::pathFileAccess : failure::fileNotFound));
        }
        std::unique_ptr<native::ReadHandle> reader;
        if (auto failed = native::openForRead(*source, reader)) {
            return copyFailed(*failed);
        }

        // The plan, recorded before its first step.
        const std::string temporary = ".ptl-" + std::to_string(++serial_) + ".tmp";
        std::vector<JournalEntry> plan{{JournalEntry::Kind::Temporary, temporary, {}}};
        std::map<std::string, std::string> keptAs; // game name -> name in the keeping folder
        for (const std::string& name : matches) {
            if (!made_.contains(name)) {
                plan.push_back(keepEntry(name));
                keptAs[name] = plan.back().kept;
            }
        }
        const bool newName = matches.empty() || matches.front() != target;
        if (newName) {
            plan.push_back({JournalEntry::Kind::Create, target, {}});
        }
        if (auto failed = journal_.record(plan)) {
            return CopyFault{cannotWrite(*failed)};
        }

        // The new content, complete and on the disk.
        std::unique_ptr<native::WriteHandle> writer;
        if (auto failed = native::createNew(inKeeping(temporary), writer, gameFolder_)) {
            return copyFailed(*failed);
        }
        if (auto failed = copyContent(*reader, *writer)) {
            writer.reset();
            (void)native::removeFile(inKeeping(temporary));
            return copyFailed(*failed);
        }
        writer.reset();
        reader.reset();

        // The first match stays in place, kept by a second name, until the
        // new file replaces it in one step; without hard links it is moved
        // aside first. Other-case twins go once the new file is in place.
        std::optional<std::string> inPlace;
        bool movedAside = false;
        if (!matches.empty()) {
            const std::string& first = matches.front();
            if (made_.contains(first) ||
                !native::linkFile(inGame(first), inKeeping(keptAs[first]))) {
                inPlace = first;
            } else if (auto failed =
                           native::renameNoReplace(inGame(first), inKeeping(keptAs[first]))) {
                (void)native::removeFile(inKeeping(temporary));
                return CopyFault{
                    first + " in the game folder could not be replaced: " + failed->description};
            } else {
                movedAside = true;
            }
        }
        if (!matches.empty() && !made_.contains(matches.front())) {
            // The old file's second name must last through a power cut
            // before the rename that takes its first one.
            (void)native::syncFolder(journal_.keepingFolder());
        }
        const std::string over = inPlace.value_or(target);
        if (auto failed = native::replaceFile(inKeeping(temporary), inGame(over))) {
            (void)native::removeFile(inKeeping(temporary));
            if (movedAside) {
                (void)native::renameNoReplace(inKeeping(keptAs[matches.front()]),
                                              inGame(matches.front()));
            }
            return CopyFault{over +
                             " in the game folder could not be replaced: " + failed->description};
        }
        made_.erase(over);
        made_.insert(over != target ? takeStoreCase(over, target) : target);
        for (std::size_t i = 1; i < matches.size(); ++i) {
            const std::string& twin = matches[i];
            // One that cannot go (in use) stays beside the new file.
            if (made_.contains(twin)) {
                (void)native::removeFile(inGame(twin));
                made_.erase(twin);
            } else {
                (void)native::renameNoReplace(inGame(twin), inKeeping(keptAs[twin]));
            }
        }
        return std::nullopt;
    }

    // Gives a file replaced in place the store's letter case; returns the
    // name it has then. Where a rename that changes only the case is a
    // no-op (wine on a case-sensitive disk), the file goes through the
    // keeping folder, recorded as a temporary file on the way.
    std::string takeStoreCase(const std::string& name, const std::string& target)
    {
        (void)native::renameNoReplace(inGame(name), inGame(target));
        if (native::existsWithExactName(inGame(target))) {
            return target;
        }
        const std::string passing = ".ptl-" + std::to_string(++serial_) + ".tmp";
        if (journal_.record({{JournalEntry::Kind::Temporary, passing, {}}}) ||
            native::renameNoReplace(inGame(name), inKeeping(passing))) {
            return name;
        }
        if (native::renameNoReplace(inKeeping(passing), inGame(target))) {
            (void)native::renameNoReplace(inKeeping(passing), inGame(name));
            return name;
        }
        return target;
    }

    const Module1& state_;
    fs::path gameFolder_;
    std::string gameText_;
    JournalWriter journal_;
    std::set<std::string> copyTargets_;                        // folded names
    std::map<std::string, std::vector<std::string>> deferred_; // folded -> game names
    std::set<std::string> made_;                               // game files this installation wrote
    int serial_ = 0;
};

// Where a replacement works: the game folder, and the plane's kept sets in
// the program's folder when it lies in the game folder.
struct ReplacementPlace {
    fs::path gameFolder;
    std::string programName; // the program folder's name in the game folder
    std::optional<fs::path> keptPlane;
};

// Finds the game folder, finishes what an earlier replacement left and
// checks that a new one may begin. Nothing when it may not: the outcome's
// stopMessage, starting with notDone, says why.
std::optional<ReplacementPlace> prepareReplacement(const Module1& state, std::string_view planeCode,
                                                   const std::string& notDone,
                                                   InstallOutcome& outcome);

// The end of a stop message after the undo: the folder is as before, or
// what is not back and where it is.
std::string afterUndo(const fs::path& gameFolder, const std::vector<UndoProblem>& problems);

// The recorded end of a replacement that went through: "complete", the kept
// sets' new state, the keeping folder cleared. A failure when "complete"
// could not be recorded: nothing is finished then, and the caller undoes.
MaybeFailure finishReplacement(Installation& installation, const ReplacementPlace& place,
                               InstallOutcome& outcome);

} // namespace ptl::steps
