// SPDX-License-Identifier: GPL-3.0-or-later
// What one change (an installation, or a kept set put back) replaced goes
// into the kept sets of the planes whose files it replaced (KeptSkins.h):
// each such plane's previous set becomes what the change replaced of its
// files, and its original set gains the files the change was the first to
// change. Staged by the change's transaction once its steps went through,
// before its journal's "complete".
#pragma once

#include "install/KeptManifest.h"
#include "install/KeptPlaneParts.h"
#include "install/KeptSetStaging.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ptl {

// The kept sets of the plane a change is made for (planeFolder), and of the
// other planes whose files it replaces, as the parts its plan stages.
class KeptSetsOfChange : public KeptPlaneParts {
public:
    KeptSetsOfChange(std::filesystem::path planeFolder, std::string_view planeCode, KeptChange what)
        : KeptPlaneParts(std::move(planeFolder)), planeCode_(planeCode), what_(std::move(what))
    {
    }

    // A link among another plane's kept files refuses the change.
    MaybeFailure partsToStage(const ChangeDone& done, std::vector<JournalEntry>& entries) override;
    // told: that an original set whose manifest could not be read has been
    // written anew from its files.
    MaybeFailure stage(std::vector<std::string>& told) override;

private:
    // A set to be staged once every one is recorded.
    struct Staging {
        std::filesystem::path folder;
        KeptSet set;
        std::vector<KeptSource> files;
        KeptManifest manifest;
    };

    std::string planeCode_;
    KeptChange what_;
    std::vector<Staging> staging_;
    std::vector<std::string> notes_;
};

} // namespace ptl
