// SPDX-License-Identifier: GPL-3.0-or-later
// The game files Paintloupe changed, kept per plane in the program's own
// folder, so that every change can be undone and the plane's own skin put
// back:
//   Kept/<plane>/original/   every file of the plane as it was before
//                            Paintloupe first changed it, and the names
//                            that were not there then; each change adds the
//                            files it is the first to change
//   Kept/<plane>/step-<n>/   the plane's history (KeptHistory.h): what
//                            each change to the plane's files deleted,
//                            overwrote or made, one step a change
//   Kept/<plane>/previous/   the latest change's, as the release before
//                            this one kept it: the history's oldest step
// Each set holds the files under their own names and a manifest.txt. A file
// belongs to a plane by its name: Load<code>.dat to the plane <code>, every
// other file to the plane whose skin was installed or put back.
//
// A set changes only as part of an installation or a restore, through its
// journal: the new set is staged beside the old one (".new-original", or
// ".new-step-3" for a new step) after "set original" ("set step-3") is
// recorded and before the journal's "complete"; after "complete" it takes
// the old one's place ("original" -> ".old-original", ".new-original" ->
// "original", ".old-original" removed). Undone, the staged
// set is removed; completed, the swap is finished, by the same idempotent
// steps in this process or at the next start. So the plane always has either
// its old sets or its new ones. The journal names another plane's step as
// "step-3:190A".
#pragma once

#include "install/KeptLinks.h"
#include "install/KeptManifest.h"
#include "platform/text/Failure.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ptl {

enum class KeptSet { Original, Previous };

inline constexpr std::string_view keptFolderName = "Kept";

std::string_view keptSetName(KeptSet set); // "original", "previous"
// Kept/<plane> in the program folder; nothing when the plane code is not
// one plain name.
std::optional<std::filesystem::path> keptPlaneFolder(const std::filesystem::path& programFolder,
                                                     std::string_view planeCode);
// The same for another plane beside planeFolder.
std::optional<std::filesystem::path> otherPlaneFolder(const std::filesystem::path& planeFolder,
                                                      std::string_view planeCode);

// The whole of one of Paintloupe's own lists (a manifest, a step's list),
// refused past 4 MiB, far more than any it writes.
MaybeFailure readKeptText(const std::filesystem::path& file, std::string& text);

// A set that is there and whole: its manifest, every file it names present;
// or, where the manifest cannot be read, the skin files its folder holds
// (fromFiles). Nothing while a link lies among the plane's kept files.
// Names of another plane's files are set aside (foreign).
std::optional<KeptManifest> readKeptSet(const std::filesystem::path& planeFolder, KeptSet set);
std::filesystem::path keptSetFolder(const std::filesystem::path& planeFolder, KeptSet set);
// Why the manifest of a set read fromFiles could not be used.
Failure manifestProblem(const std::filesystem::path& planeFolder, KeptSet set);

// True when the game folder holds exactly what the set says: each kept file
// under its own name with its bytes, and none of the made names.
bool gameFolderHolds(const std::filesystem::path& gameFolder,
                     const std::filesystem::path& planeFolder, KeptSet set,
                     const KeptManifest& manifest);
// The same for the set or step in setFolder.
bool gameFolderHolds(const std::filesystem::path& gameFolder,
                     const std::filesystem::path& setFolder, const KeptManifest& manifest);

} // namespace ptl
