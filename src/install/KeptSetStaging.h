// SPDX-License-Identifier: GPL-3.0-or-later
// A kept set written anew (KeptSkins.h): staged beside the set it replaces
// (".new-previous"), every file and its manifest on the disk before the
// journal's "complete"; swapped in afterwards (KeptPlaneParts.h).
#pragma once

#include "install/KeptContent.h"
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

// Kept files by the SHA-256 of their bytes.
using KeptFilesByHash = std::map<std::string, std::filesystem::path>;

// A whole copy of a file, new at target, and the SHA-256 of the bytes copied.
MaybeFailure copyKeptFile(const std::filesystem::path& source, const std::filesystem::path& target,
                          std::string& sha256);

// Stages a set or a step (setName: "original", "step-3"): every file as a
// second name of the content file of its bytes (KeptContent.h), or copied
// under its own name where none can serve, and the manifest with the
// SHA-256 of each file's bytes where it knows none yet, all on the disk when
// this returns.
MaybeFailure stageKeptSet(const std::filesystem::path& planeFolder, std::string_view setName,
                          const std::vector<KeptSource>& files, KeptManifest manifest,
                          ContentStaging& content);

} // namespace ptl
