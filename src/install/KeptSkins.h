// The game files Paintloupe changed, kept per plane in the program's own
// folder, so that every change can be undone and the plane's own skin put
// back:
//   Kept/<plane>/original/   every file of the plane as it was before
//                            Paintloupe first changed it, and the names
//                            that were not there then; each change adds the
//                            files it is the first to change
//   Kept/<plane>/previous/   what the latest change to the plane's files
//                            (an installation, or putting a set back)
//                            deleted, overwrote or made
// Each set holds the files under their own names and a manifest.txt. A file
// belongs to a plane by its name: Load<code>.dat to the plane <code>, every
// other file to the plane whose skin was installed or put back.
//
// A set changes only as part of an installation or a restore, through its
// journal: the new set is staged beside the old one (".new-previous") after
// "set previous" is recorded and before the journal's "complete"; after
// "complete" it takes the old one's place ("previous" -> ".old-previous",
// ".new-previous" -> "previous", ".old-previous" removed). Undone, the staged
// set is removed; completed, the swap is finished, by the same idempotent
// steps in this process or at the next start. So the plane always has either
// its old sets or its new ones. The journal names another plane's set as
// "previous:190A".
#pragma once

#include "install/transaction/Journal.h"
#include "install/transaction/StagedParts.h"
#include "platform/text/Failure.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ptl {

enum class KeptSet { Original, Previous };

inline constexpr std::string_view keptFolderName = "Kept";
inline constexpr std::string_view manifestFileName = "manifest.txt";

std::string_view keptSetName(KeptSet set); // "original", "previous"
bool isKeptSetName(std::string_view word);
// The words a journal's "set" and "drop" may name: a set of the journal's
// plane, or "<set>:<plane code>" for one of another plane.
bool isKeptPartName(std::string_view word);

// The change whose replaced files a set holds, for the menu's words.
struct KeptChange {
    enum class Kind { Installation, PuttingBackOriginal };
    Kind kind = Kind::Installation;
    std::int16_t skin = 0; // the skin installed
    std::string plane;     // the plane the change was made for
    // Putting this set back undoes an undo: it makes the change again.
    bool undone = false;

    friend bool operator==(const KeptChange&, const KeptChange&) = default;
};

struct KeptFile {
    std::string name;
    unsigned mode = 0644; // permission bits, given back with the file

    friend bool operator==(const KeptFile&, const KeptFile&) = default;
};

// What a set holds and what it says about itself.
struct KeptManifest {
    KeptChange change;
    std::string date;              // mm-dd-yyyy, the day of the change
    std::vector<KeptFile> kept;    // files that were there, with their bytes in the set
    std::vector<std::string> made; // names that were not there
    // Names the manifest gives that are no skin files (eaw.ini): never acted
    // on, told once by the restore that meets them.
    std::vector<std::string> ignored = {};
    // The manifest could not be read: the set is what its folder holds (its
    // skin files with the ordinary mode; no change, no day, nothing made
    // known). The next change to the plane writes it anew.
    bool fromFiles = false;

    bool names(std::string_view name) const;
    friend bool operator==(const KeptManifest&, const KeptManifest&) = default;
};
// Lines end in CR LF on Windows, LF elsewhere; either is read everywhere.
std::string manifestText(const KeptManifest& manifest);
std::optional<KeptManifest> parseManifest(std::string_view text);

// The plane a game file belongs to: Load<code>.dat to <code> (four letters
// or digits), every other name to changedPlane.
std::string ownerPlane(std::string_view name, std::string_view changedPlane);

// Kept/<plane> in the program folder; nothing when the plane code is not
// one plain name.
std::optional<std::filesystem::path> keptPlaneFolder(const std::filesystem::path& programFolder,
                                                     std::string_view planeCode);
// The same for another plane beside planeFolder.
std::optional<std::filesystem::path> otherPlaneFolder(const std::filesystem::path& planeFolder,
                                                      std::string_view planeCode);

// A set that is there and whole: its manifest, every file it names present;
// or, where the manifest cannot be read, the skin files its folder holds
// (fromFiles). Nothing while a link lies among the plane's kept files.
std::optional<KeptManifest> readKeptSet(const std::filesystem::path& planeFolder, KeptSet set);
std::filesystem::path keptSetFolder(const std::filesystem::path& planeFolder, KeptSet set);
// Why the manifest of a set read fromFiles could not be used.
Failure manifestProblem(const std::filesystem::path& planeFolder, KeptSet set);

// True when the game folder holds exactly what the set says: each kept file
// under its own name with its bytes, and none of the made names.
bool gameFolderHolds(const std::filesystem::path& gameFolder,
                     const std::filesystem::path& planeFolder, KeptSet set,
                     const KeptManifest& manifest);

// The first link found where the plane's kept files or their folders
// should be (Kept itself, the plane's folder, a set in any of its states, a
// file of a set), as the path's text; nothing when there is none. Such a
// link is not ours: nothing is changed through it or read from it, and the
// change that would touch it is refused.
std::optional<std::string> linkAmongKeptFiles(const std::filesystem::path& planeFolder);

// Removes what an earlier change that never started its swap left (staged
// or old parts): only while no journal names this plane's sets.
void tidyKeptPlaneFolder(const std::filesystem::path& planeFolder);
// Both before a change to a plane's sets: a link among them refuses the
// change (the link's path), else what an earlier change left is tidied.
std::optional<std::string> readyForChange(const std::filesystem::path& planeFolder);
// The same for every plane in Kept, once no journal is left: then the
// planes' folders that stayed empty go, and Kept itself when it is empty.
void tidyKeptFolder(const std::filesystem::path& keptFolder);

// One file of a set being staged: where its bytes are now, and its record.
struct KeptSource {
    std::filesystem::path from;
    KeptFile file;
};

// Stages a set: every file copied under its own name, and the manifest, all
// on the disk when this returns.
MaybeFailure stageKeptSet(const std::filesystem::path& planeFolder, KeptSet set,
                          const std::vector<KeptSource>& files, const KeptManifest& manifest);

// After "complete": the recorded parts take their new state. Each step looks
// before it acts, so running this again after it was cut short finishes it.
// planeFolder is the journal's plane; other planes' parts are beside it.
MaybeFailure applyKeptChanges(const std::filesystem::path& planeFolder,
                              const std::vector<JournalEntry>& entries);
// After an undo: the staged parts go.
void discardStagedChanges(const std::filesystem::path& planeFolder,
                          const std::vector<JournalEntry>& entries);

// The kept sets of one plane as the parts an installation's or a restore's
// transaction swaps in at its end.
class KeptPlaneParts : public StagedParts {
public:
    explicit KeptPlaneParts(std::filesystem::path planeFolder)
        : planeFolder_(std::move(planeFolder))
    {
    }
    const std::filesystem::path& planeFolder() const { return planeFolder_; }

    MaybeFailure apply(const std::vector<JournalEntry>& entries) const override
    {
        return applyKeptChanges(planeFolder_, entries);
    }
    void discard(const std::vector<JournalEntry>& entries) const override
    {
        discardStagedChanges(planeFolder_, entries);
    }
    // Of any plane, and the folders a change made for them.
    void tidy() const override { tidyKeptFolder(planeFolder_.parent_path()); }

private:
    std::filesystem::path planeFolder_;
};

} // namespace ptl
