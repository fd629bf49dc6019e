// SPDX-License-Identifier: GPL-3.0-or-later
// Which plane a game file belongs to, and so whose kept files take it: the
// rule, and the files one change kept and made split by it. The staging of
// what each plane gains is KeptSkinsOfChange.h's.
#pragma once

#include "install/KeptSetStaging.h"
#include "install/transaction/StagedParts.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ptl {

// The plane a game file belongs to: the base plane <code> whose
// installation's deletions match the name (P<code>*.tpc, P<code>*.3dz,
// VCG_<code>*.dat, letter case ignored, and Load<code>.dat), as the code
// is written in gamePlaneCodes; a name no plane's deletions match belongs to
// the plane the change was made for.
std::string planeOfFile(std::string_view name, std::string_view changedPlane);

// One plane's share of a change.
struct PlaneShare {
    std::filesystem::path folder; // the plane's kept sets
    std::string part;             // "" for the change's own plane, ":<code>" for another
    std::vector<KeptSource> kept;
    std::vector<std::string> made;
};

// What the change kept and made, by the plane each file belongs to (the
// folded plane code); the change's own plane (planeFolder, planeCode) always
// has its share, even an empty one. A file of a plane whose folder cannot
// be named beside planeFolder is in no share.
std::map<std::string, PlaneShare> sharesOf(const ChangeDone& change,
                                           const std::filesystem::path& planeFolder,
                                           std::string_view planeCode);

} // namespace ptl
