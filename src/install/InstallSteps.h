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
#include "platform/LetterCase.h"
#include "platform/NativeFiles.h"
#include "platform/ProtectedFolders.h"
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

// Why one store file did not arrive in the game folder, in words a player
// understands: the file and the platform's reason.
struct CopyFault {
    std::string text;
    // The disk failed under it (a flush): the whole change stops, whichever
    // group the copy belongs to.
    bool stops = false;
};

class Installation {
public:
    Installation(const Module1& state, fs::path gameFolder)
        : state_(state), gameFolder_(std::move(gameFolder)),
          gameText_(native::textFromPath(gameFolder_)), journal_(gameFolder_),
          failedFlushesBefore_(native::failedFlushes())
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
    void willCopyTo(const std::string& target) { copyTargets_.insert(platform::fold(target)); }

    // Deletion by pattern, passing over what cannot go: a deleted file is
    // moved into the keeping folder. A read-only file stays without being
    // moved, as a failed deletion: a move would get through where a
    // deletion fails.
    void deleteMatching(const std::string& pattern);

    // The deletions of an installation that deletes the plane's files first.
    MaybeFailure deletePlaneFiles(std::string_view planeCode);

    // The moves so far last through a power cut: complete() settles them
    // before the journal's end.
    MaybeFailure settleDeletions();

    // A flush that failed since this change began, wherever it was.
    MaybeFailure diskFailure() const
    {
        return native::failedFlushes() > failedFlushesBefore_
                   ? MaybeFailure(native::latestFailedFlush())
                   : std::nullopt;
    }

    // Copies one listed store file into the game folder under its target
    // name, replacing every file of that name in any letter case.
    std::optional<CopyFault> copy(const std::string& listed);

    // The same for a file outside the store (a kept one), shown as label.
    // besideTwins: only a file of exactly the target's name is replaced, so
    // that letter-case twins (kept where the file system holds them apart)
    // come back side by side. mode: the permission bits the file gets back.
    std::optional<CopyFault> copyFile(const std::optional<fs::path>& source,
                                      const std::string& label, const std::string& target,
                                      bool besideTwins = false,
                                      std::optional<unsigned> mode = std::nullopt);

    // Deletes one game file under exactly its name, as a deletion by
    // pattern would: kept, and a read-only one stays.
    void deleteExact(const std::string& name);

    // The game files this installation deleted or replaced, as they are in
    // the keeping folder: (name there, game name), in the order kept.
    std::vector<std::pair<std::string, std::string>> keptFiles() const;

    // The game files this installation made under names that were not
    // there before it.
    std::vector<std::string> madeFiles() const;

    // keptSets: the plane's folder of kept sets, whose staged changes go too.
    std::vector<UndoProblem> undo(const std::optional<fs::path>& keptSets = std::nullopt);

    // Marks the installation complete once all its renames are on the disk;
    // from then on its kept files are no longer needed (clearAway). The
    // journal stays held until release, so that no other copy of the
    // program takes the completed journal for one that was cut short.
    MaybeFailure complete();
    void release() { journal_.close(); }

    MaybeFailure clearAway() { return clearCompleted(gameFolder_, journal_.entries()); }

    const fs::path& gameFolder() const { return gameFolder_; }
    const std::vector<JournalEntry>& entries() const { return journal_.entries(); }
    const fs::path& keepingFolder() const { return journal_.keepingFolder(); }
    std::string cannotWrite(const Failure& failed) const
    {
        return "The game folder " + gameText_ + " cannot be written: " + reasonOf(failed) +
               whatToDoAbout(failed);
    }
    // "<name> in the game folder could not be replaced: ..." or, for a file
    // that another program holds, what to do about it.
    std::string notReplaced(const std::string& name, const Failure& failed) const;

private:
    // After a refusal by the game folder's permissions: what to do, as a
    // sentence of its own; nothing after other failures.
    std::string whatToDoAbout(const Failure& failed) const
    {
        if (failed.number != failure::permissionDenied || failed.inUse) {
            return {};
        }
        std::string advice(1, '\n');
        advice += platform::writePermissionAdvice(gameFolder_, platform::programFilesFolders());
        return advice;
    }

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
    void moveIntoKeeping(const std::vector<JournalEntry>& keeps);

    // A copy whose target stayed where it was: the deletions left that game
    // file to it, so it goes now, as it would have gone before the copy.
    void deleteDeferred(const std::string& target);

    std::optional<CopyFault> copyTo(const std::optional<fs::path>& source,
                                    const std::string& listed, const std::string& target,
                                    bool besideTwins, std::optional<unsigned> mode);

    // Gives a file replaced in place the store's letter case; returns the
    // name it has then. Where a rename that changes only the case is a
    // no-op (wine on a case-sensitive disk), the file goes through the
    // keeping folder, recorded as a temporary file on the way.
    std::string takeStoreCase(const std::string& name, const std::string& target);

    const Module1& state_;
    fs::path gameFolder_;
    std::string gameText_;
    JournalWriter journal_;
    std::set<std::string> copyTargets_;                        // folded names
    std::map<std::string, std::vector<std::string>> deferred_; // folded -> game names
    std::set<std::string> made_;                               // game files this installation wrote
    int serial_ = 0;
    std::size_t failedFlushesBefore_;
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
