// SPDX-License-Identifier: GPL-3.0-or-later
// How far back the plane's history (KeptHistory.h) reaches: every step is
// kept while the program's Kept folder stays under 1 GiB and under 10 % of
// its disk's free space. A change that would pass that drops the oldest
// steps of the planes it touches (its own plane's first), never a plane's
// first step nor the step it adds, through its journal like every other
// part; its box says how many and which skins. The original set is never
// dropped, so the plane's own skin can always be put back.
#pragma once

#include "install/KeptHistory.h"
#include "install/transaction/Journal.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ptl {

inline constexpr std::uintmax_t keptSpaceCeiling = std::uintmax_t(1) << 30;

// The bytes the Kept folder may hold: the ceiling or a tenth of the free
// space of its disk, whichever is less.
std::uintmax_t keptSpaceAllowed(const std::filesystem::path& keptFolder);
// The bytes of the files in a folder of the program's own and below it
// (links are not followed; a file with several names counts its share).
std::uintmax_t bytesIn(const std::filesystem::path& folder);

// Tests set a smaller limit for as long as this lives.
class ScopedKeptSpaceLimit {
public:
    explicit ScopedKeptSpaceLimit(std::uintmax_t bytes);
    ~ScopedKeptSpaceLimit();
    ScopedKeptSpaceLimit(const ScopedKeptSpaceLimit&) = delete;
    ScopedKeptSpaceLimit& operator=(const ScopedKeptSpaceLimit&) = delete;

private:
    std::optional<std::uintmax_t> before_;
};

// One plane a change adds a step to: its folder, the journal's part suffix
// ("" or ":190A"), and the plane's words for the box.
struct PlaneOfChange {
    std::filesystem::path folder;
    std::string part;
    std::string words; // "the Bf 109E-4's", "the plane 190A's"
};

// The steps to drop so that the Kept folder, grown by `adding` bytes, stays
// within keptSpaceAllowed: their DropPart entries, with those of the content
// files (KeptContent.h) that no set or step names then, neither one left nor
// one the change stages (namedByTheChange, by hash); and the box's sentence
// (empty when none goes).
std::string stepsBeyondTheSpaceRule(const std::filesystem::path& keptFolder, std::uintmax_t adding,
                                    const std::vector<PlaneOfChange>& planes,
                                    const std::map<std::string, int>& namedByTheChange,
                                    std::vector<JournalEntry>& entries);

} // namespace ptl
