// Every value and behaviour in which the two editions differ lives here, and
// only here. Each executable's main picks one profile; the shared code takes
// the profile as a parameter and consults it instead of testing the edition.
#pragma once

#include "edition/EditionVersions.h"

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

inline constexpr EditionProfile currentEdition{
    .windowCaption = "Paintloupe 3.1",
    .messageTitle = "PtL31",
    .matchEntries = 2501,
    .numberTextEntries = 2501,
    .planeCodeHome = PlaneCodeHome::ProgramState,
    .scanMethod = SkinScanMethod::HighestLeadingNumber,
    .missingDescriptorStopsSearch = false,
    .searchStopReport = SearchStopReport::NamedDescriptorBox,
    .warnAboveSkinCount = 400,
    .warnLastLine = "Just the first 400 can be shown.",
    .deletesPlaneFilesFirst = true,
    .copiesLoadAndVcgGroups = true,
    .printFailurePrefix = "PtL - Error ",
    .version = currentEditionVersion,
};

inline constexpr EditionProfile earlierEdition{
    .windowCaption = "Paintloupe",
    .messageTitle = "Ploupe1",
    .matchEntries = 1501,
    .numberTextEntries = 2001,
    .planeCodeHome = PlaneCodeHome::SelectionWindow,
    .scanMethod = SkinScanMethod::UnbrokenRun,
    .missingDescriptorStopsSearch = true,
    .searchStopReport = SearchStopReport::ErrorNumberBox,
    .warnAboveSkinCount = 200,
    .warnLastLine = "Just the first 200 can be shown.",
    .deletesPlaneFilesFirst = false,
    .copiesLoadAndVcgGroups = false,
    .printFailurePrefix = "Error ",
    .version = earlierEditionVersion,
};

} // namespace ptl
