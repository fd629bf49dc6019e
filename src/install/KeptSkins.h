// The files installations replaced, kept per plane in the program's own
// folder, so that the plane's own skin can always be put back:
//   Kept/<plane>/original/   what the first installation for the plane
//                            deleted or overwrote; never replaced afterwards
//   Kept/<plane>/previous/   what the latest installation deleted or
//                            overwrote
//   Kept/<plane>/made.txt    the names installations made since the
//                            original set, which were not there before it
// Each set holds the files under their own names and a manifest.txt.
//
// A set changes only as part of an installation or a restore, through its
// journal: the new set is staged beside the old one (".new-previous") after
// "set previous" is recorded and before the journal's "complete"; after
// "complete" it takes the old one's place ("previous" -> ".old-previous",
// ".new-previous" -> "previous", ".old-previous" removed). Undone, the staged
// set is removed; completed, the swap is finished, by the same idempotent
// steps in this process or at the next start. So the plane always has either
// its old sets or its new ones.
#pragma once

#include "install/InstallJournal.h"
#include "platform/Failure.h"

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
inline constexpr std::string_view madeListFileName = "made.txt";

std::string_view keptSetName(KeptSet set); // "original", "previous"
// The words a journal may name: the sets, and "made" (the made list).
bool isKeptSetName(std::string_view word);
bool isKeptPartName(std::string_view word);

// What a set holds and what it says about itself.
struct KeptManifest {
    std::int16_t skin = 0;         // the skin installed over these files
    std::string date;              // mm-dd-yyyy, the day it was installed
    std::vector<std::string> kept; // the files of the set
    std::vector<std::string> made; // files that installation made anew

    friend bool operator==(const KeptManifest&, const KeptManifest&) = default;
};
// One line a file: "kept <name> skin <n> <date>", "made <name> skin <n> <date>".
std::string manifestText(const KeptManifest& manifest);
std::optional<KeptManifest> parseManifest(std::string_view text);

// Kept/<plane> in the program folder; nothing when the plane code is not
// one plain name.
std::optional<std::filesystem::path> keptPlaneFolder(const std::filesystem::path& programFolder,
                                                     std::string_view planeCode);

// A set that is there and whole: its manifest, every file it names present.
std::optional<KeptManifest> readKeptSet(const std::filesystem::path& planeFolder, KeptSet set);
std::filesystem::path keptSetFolder(const std::filesystem::path& planeFolder, KeptSet set);
std::vector<std::string> readMadeList(const std::filesystem::path& planeFolder);

// Removes what an earlier change that never started its swap left (staged
// or old parts): only while no journal names this plane's sets.
void tidyKeptPlaneFolder(const std::filesystem::path& planeFolder);

// Stages a set: every (name in sourceFolder, own name) file copied, and the
// manifest, all on the disk when this returns but the set folder's own name,
// which stageMadeList (staged after the sets) flushes.
MaybeFailure stageKeptSet(const std::filesystem::path& planeFolder, KeptSet set,
                          const std::filesystem::path& sourceFolder,
                          const std::vector<std::pair<std::string, std::string>>& files,
                          const KeptManifest& manifest);
MaybeFailure stageMadeList(const std::filesystem::path& planeFolder,
                           const std::vector<std::string>& names);

// After "complete": the recorded parts take their new state. Each step looks
// before it acts, so running this again after it was cut short finishes it.
MaybeFailure applyKeptChanges(const std::filesystem::path& planeFolder,
                              const std::vector<JournalEntry>& entries);
// After an undo: the staged parts go.
void discardStagedChanges(const std::filesystem::path& planeFolder,
                          const std::vector<JournalEntry>& entries);

} // namespace ptl
