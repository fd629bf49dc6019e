// SPDX-License-Identifier: GPL-3.0-or-later
// A kept set written anew (KeptSkins.h): staged beside the set it replaces
// (".new-previous"), every file and its manifest on the disk before the
// journal's "complete"; swapped in afterwards (KeptPlaneParts.h).
#pragma once

#include "install/KeptManifest.h"
#include "install/KeptSkins.h"
#include "platform/text/Failure.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ptl {

// One file of a set being staged: where its bytes are now, and its record.
struct KeptSource {
    std::filesystem::path from;
    KeptFile file;
};

// Kept files by the SHA-256 of their bytes: a file whose bytes are kept
// already is stored once, as a second name of the kept file (a hard link),
// wherever the file system allows it.
using KeptFilesByHash = std::map<std::string, std::filesystem::path>;

// Stages a set or a step (setName: "original", "step-3"): every file copied
// under its own name, or linked to a kept file of the same hash whose bytes
// still give it (kept gains the files this stages), and the manifest with the SHA-256 of each
// file's bytes as copied where it knows none yet, all on the disk when this returns.
MaybeFailure stageKeptSet(const std::filesystem::path& planeFolder, std::string_view setName,
                          const std::vector<KeptSource>& files, KeptManifest manifest,
                          KeptFilesByHash& kept);

} // namespace ptl
