// SPDX-License-Identifier: GPL-3.0-or-later
// The two editions' profiles (edition/EditionProfile.h says what each value
// means). Only the mains, the tools and the tests name an edition.
#pragma once

#include "edition/EditionProfile.h"
#include "edition/EditionVersions.h"

namespace ptl {

// The initialisers must keep the order of the struct's fields, and one left out would silently
// become zero, false or empty. The number in warnLastLine is plain text, so it has to be changed
// together with warnAboveSkinCount: 400 skins give no warning, 401 do.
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
