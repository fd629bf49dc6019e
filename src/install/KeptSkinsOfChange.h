// What one change (an installation, or a kept set put back) replaced goes
// into the kept sets of the planes whose files it replaced (KeptSkins.h):
// each such plane's previous set becomes what the change replaced of its
// files, and its original set gains the files the change was the first to
// change. Staged by the change's transaction once its steps went through,
// before its journal's "complete".
#pragma once

#include "install/KeptManifest.h"
#include "install/KeptPlaneParts.h"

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

    MaybeFailure stage(const ChangeDone& done, const RecordEntries& record) override;

    // An original set whose manifest could not be read is written anew from
    // its files: the sentence that tells the player so.
    const std::vector<std::string>& notes() const { return notes_; }

private:
    std::string planeCode_;
    KeptChange what_;
    std::vector<std::string> notes_;
};

} // namespace ptl
