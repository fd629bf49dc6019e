// SPDX-License-Identifier: GPL-3.0-or-later
// What one change (an installation, a put-back, an undo or a redo) replaced
// goes into the kept files of the planes whose files it replaced: each such
// plane's history (KeptHistory.h) gains a step with what the change replaced
// of its files, and its original set (KeptSkins.h) gains the files the
// change was the first to change. Staged by the change's transaction once its steps went through,
// before its journal's "complete". Which plane a file belongs to is
// PlaneOwnership.h's rule.
#pragma once

#include "install/KeptManifest.h"
#include "install/KeptPlaneParts.h"
#include "install/KeptSetStaging.h"

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ptl {

// The kept sets of the plane a change is made for (planeFolder), and of the
// other planes whose files it replaces, as the parts its plan stages.
class KeptSetsOfChange : public KeptPlaneParts {
public:
    // byName: the name of the plane the change is made for; undoes,
    // redoes: the step of the plane's own history that the change puts back.
    KeptSetsOfChange(std::filesystem::path planeFolder, std::string_view planeCode, KeptChange what,
                     std::string byName = {}, std::optional<int> undoes = {},
                     std::optional<int> redoes = {})
        : KeptPlaneParts(std::move(planeFolder)), planeCode_(planeCode), what_(std::move(what)),
          byName_(std::move(byName)), undoes_(undoes), redoes_(redoes)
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
        std::string name; // "original", "step-3"
        std::vector<KeptSource> files;
        KeptManifest manifest;
    };

    std::string planeCode_;
    KeptChange what_;
    std::string byName_;
    std::optional<int> undoes_;
    std::optional<int> redoes_;
    std::vector<Staging> staging_;
    std::vector<std::string> notes_;
    // The content files its journal names (KeptContent.h).
    std::set<std::string> recordedContent_;
};

} // namespace ptl
