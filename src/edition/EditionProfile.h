// SPDX-License-Identifier: GPL-3.0-or-later
// Every value and behaviour in which the two editions differ, as one type;
// the two profiles themselves are in edition/Editions.h. Each executable's
// main picks one profile; the shared code takes the profile as a parameter
// and consults it instead of testing the edition, and so includes only this
// header: a changed edition value rebuilds only what names an edition.
#pragma once

#include "edition/VersionData.h"

#include <string_view>

namespace ptl {

// How the store scan finds the highest skin number.
enum class SkinScanMethod {
    HighestLeadingNumber, // the largest leading number among the store's .dat names
    UnbrokenRun,          // the length of the run 1.dat, 2.dat, ... up to the first missing one
};

// What GO shows when the skin search stops on a failure.
enum class SearchStopReport {
    NamedDescriptorBox, // one information box naming the descriptor and its cause
    ErrorNumberBox,     // "Error " + number + ":" CR LF + description, no title of its own
};

// Where the chosen plane code lives.
enum class PlaneCodeHome {
    ProgramState,    // Module1::planeCode
    SelectionWindow, // a member of the selection window that outlives its reloads
};

struct EditionProfile {
    std::string_view windowCaption; // both windows
    std::string_view messageTitle;  // title bar of every message box

    // Result tables: skinNumbers, skinNames and skinCaptions have
    // matchEntries entries; skinNumberTexts has numberTextEntries.
    int matchEntries;
    int numberTextEntries;

    PlaneCodeHome planeCodeHome;
    SkinScanMethod scanMethod;
    bool missingDescriptorStopsSearch;
    SearchStopReport searchStopReport;

    int warnAboveSkinCount;        // GO warns when more skins than this are found
    std::string_view warnLastLine; // last line of that warning

    bool deletesPlaneFilesFirst; // the four deletions before the copies
    bool copiesLoadAndVcgGroups; // the Load and vcg file groups

    std::string_view printFailurePrefix; // start of the printing failure box

    VersionData version; // from cmake/EditionVersions.cmake
};

} // namespace ptl
