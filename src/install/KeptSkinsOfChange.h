// What one change (an installation, or a kept set put back) replaced goes
// into the kept sets of the planes whose files it replaced (KeptSkins.h):
// each such plane's previous set becomes what the change replaced of its
// files, and its original set gains the files the change was the first to
// change. Staged before the journal's "complete".
#pragma once

#include "install/KeptSkins.h"
#include "install/transaction/FileTransaction.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace ptl {

// planeFolder: the kept sets of the plane the change was made for. An
// original set whose manifest could not be read is written anew from its
// files; notes gets the sentence that tells the player so.
MaybeFailure keepWhatTheChangeReplaced(FileTransaction& change,
                                       const std::filesystem::path& planeFolder,
                                       std::string_view planeCode, const KeptChange& what,
                                       std::vector<std::string>& notes);

} // namespace ptl
