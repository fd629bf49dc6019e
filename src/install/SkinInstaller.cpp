// The installation is one undoable whole. Its journal (InstallJournal.h) is
// written before the first change and names each step before it is taken;
// game files are never destroyed before the end, only moved into the
// keeping folder or given a second name there. So whatever ends it, between
// any two file-system operations, the game folder ends up either exactly as
// it was before (names, letter case, bytes, read-only flags), once the undo
// has run in this process or at the next start, or exactly as a complete
// installation leaves it; after either, nothing of the installation's own
// remains.
//
// Every copy, of every group, writes the new content into a temporary file
// in the keeping folder (on the game folder's volume) and syncs it; only then
// is the old file kept, as a second name where the file system allows it,
// and the temporary file renamed over it: a reader of the game folder sees
// the old file or the new one at every instant. A game file that a later
// copy replaces is therefore not deleted first but replaced by that copy.
#include "install/SkinInstaller.h"

#include "install/InstallJournal.h"
#include "install/InstallRecovery.h"
#include "install/InstallUndo.h"
#include "install/SkinFileNames.h"
#include "platform/FileListing.h"
#include "platform/FolderIndex.h"
#include "platform/NativeFiles.h"
#include "platform/PathResolution.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

namespace ptl {

namespace fs = std::filesystem;
namespace native = platform::native;

std::string InstallOutcome::reportText() const
{
    std::string text = recoveredFirst.value_or("");
    auto addLine = [&](const std::string& line) {
        if (!text.empty()) {
            text += "\n";
        }
        text += line;
    };
    if (!skippedCopies.empty()) {
        addLine("The skin was installed without these files:");
        for (const std::string& line : skippedCopies) {
            text += "\n" + line;
        }
    }
    if (leftBehind) {
        addLine(*leftBehind);
    }
    return text;
}

namespace {

// Every name of one store listing, in the order the listing yields them.
std::vector<std::string> listStore(const std::string& skinDir, const std::string& pattern)
{
    std::vector<std::string> names;
    platform::FileListing listing;
    for (std::string name = listing.first(skinDir + pattern); !name.empty();
         name = listing.next()) {
        names.push_back(name);
    }
    return names;
}

std::string folded(std::string_view name)
{
    std::string text(name);
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

MaybeFailure copyContent(native::ReadHandle& source, native::WriteHandle& target)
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

    MaybeFailure begin(std::int16_t skin, std::string_view plane)
    {
        return journal_.begin(skin, plane);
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
        auto fault = copyTo(listed, *target);
        if (fault) {
            deleteDeferred(*target);
        }
        return fault;
    }

    std::vector<UndoProblem> undo()
    {
        journal_.close();
        if (!journal_.begun()) {
            return {}; // the keeping folder could not even be made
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

    std::optional<CopyFault> copyTo(const std::string& listed, const std::string& target)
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
            if (folded(entry.name) == folded(target)) {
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

        // The store file opens before anything changes.
        const auto source = platform::resolveExisting(state_.skinDir + listed);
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

std::string notInstalled(std::int16_t skin)
{
    return "Skin " + std::to_string(skin) + " was not installed.";
}

std::string afterUndo(const Installation& installation, const std::vector<UndoProblem>& problems)
{
    if (problems.empty()) {
        return "\nThe game folder is as it was before.";
    }
    std::string text = "\nThe game folder could not be restored completely:";
    for (const UndoProblem& problem : problems) {
        text += "\n" + problem.name + ": " + problem.description;
    }
    return text + "\n" + whereTheFilesAre(installation.gameFolder());
}

} // namespace

InstallOutcome installSelectedSkin(const Module1& state, const EditionProfile& profile,
                                   std::string_view planeCode)
{
    InstallOutcome outcome;
    if (state.selectedSkin == 0) {
        return outcome; // a cell without a skin of the result selects none
    }
    outcome.attempted = true;
    const std::int16_t skin = state.selectedSkin;
    const std::string prefix = skinFilePrefix(skin);

    // Listed before anything changes: a skin without .tpc files must not
    // cost the plane the files it has.
    std::vector<std::string> tpcNames = listStore(state.skinDir, prefix + "*.tpc");
    if (tpcNames.empty()) {
        outcome.stopMessage = notInstalled(skin) + "\nThe skin store holds no file " + prefix +
                              "*.tpc for it.\nThe game folder is unchanged.";
        return outcome;
    }
    const auto gameFolder = platform::resolveExisting(state.gameDir);
    std::error_code error;
    if (!gameFolder || !fs::is_directory(fs::status(*gameFolder, error))) {
        outcome.stopMessage =
            notInstalled(skin) + "\nThe game folder " + state.gameDir + " cannot be found.";
        return outcome;
    }

    // What an earlier installation left when it was cut short goes first.
    const RecoveryOutcome earlier = recoverInterruptedInstallation(*gameFolder);
    switch (earlier.result) {
    case RecoveryOutcome::Result::Stuck:
        outcome.stopMessage = notInstalled(skin) + "\n" + earlier.message;
        return outcome;
    case RecoveryOutcome::Result::Running:
        outcome.stopMessage =
            notInstalled(skin) + "\nAnother Paintloupe is installing a skin into this game folder.";
        return outcome;
    case RecoveryOutcome::Result::RolledBack:
        outcome.recoveredFirst = earlier.message;
        break;
    case RecoveryOutcome::Result::NothingToDo:
    case RecoveryOutcome::Result::ClearedAway:
        break;
    }
    if (native::entryExists(keepingFolderIn(*gameFolder))) {
        // A completed installation whose files could not all be removed.
        outcome.stopMessage = notInstalled(skin) + "\nThe folder " +
                              native::textFromPath(keepingFolderIn(*gameFolder)) +
                              " of an earlier installation could not be removed.";
        return outcome;
    }

    std::vector<std::string> laterNames = listStore(state.skinDir, prefix + "*.3dz");
    if (profile.copiesLoadAndVcgGroups) {
        for (const char* pattern : {"Load*.dat", "vcg*.dat"}) {
            const auto names = listStore(state.skinDir, prefix + pattern);
            if (!names.empty()) {
                laterNames.push_back(names.front()); // only the first of each
            }
        }
    }

    Installation installation(state, *gameFolder);
    const auto stop = [&](const std::string& cause) {
        outcome.stopMessage =
            notInstalled(skin) + "\n" + cause + afterUndo(installation, installation.undo());
        if (outcome.recoveredFirst) {
            outcome.stopMessage = *outcome.recoveredFirst + "\n" + *outcome.stopMessage;
            outcome.recoveredFirst.reset();
        }
        return outcome;
    };
    if (auto failed = installation.begin(skin, planeCode)) {
        return stop(installation.cannotWrite(*failed));
    }
    for (const std::vector<std::string>* names : {&tpcNames, &laterNames}) {
        for (const std::string& name : *names) {
            if (const auto target = targetNameOf(name)) {
                installation.willCopyTo(*target);
            }
        }
    }
    if (profile.deletesPlaneFilesFirst) {
        const std::string code(planeCode);
        installation.deleteMatching("P" + code + "*.tpc");
        installation.deleteMatching("P" + code + "*.3dz");
        installation.deleteMatching("VCG_" + code + "*.dat");
        installation.deleteMatching("Load*.dat");
        installation.settleDeletions();
    }
    for (const std::string& name : tpcNames) {
        if (const auto fault = installation.copy(name)) {
            return stop(fault->text);
        }
    }
    for (const std::string& name : laterNames) {
        if (const auto fault = installation.copy(name)) {
            outcome.skippedCopies.push_back(fault->text);
        }
    }
    if (auto failed = installation.complete()) {
        outcome.skippedCopies.clear();
        return stop(installation.cannotWrite(*failed));
    }
    if (!installation.clearAway()) {
        outcome.leftBehind = "The folder " + native::textFromPath(installation.keepingFolder()) +
                             " with the replaced files could not be removed.";
    }
    return outcome;
}

} // namespace ptl
