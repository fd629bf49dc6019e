// SPDX-License-Identifier: GPL-3.0-or-later
// Names of a skin's files: the prefix that begins every store file of one
// skin, the name a store file takes in the game folder, and plane codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ptl {

// The skin number in decimal followed by "_": 37 gives "37_".
std::string skinFilePrefix(std::int16_t skinNumber);

// Everything after the first "_" of a listed store name: 37_P109E_B.tpc gives
// P109E_B.tpc. Store names are outside input, so a result that would not be
// exactly one plain name in the game folder (empty, "." or "..", a path
// separator, a drive or stream colon) gives nothing.
std::optional<std::string> targetNameOf(std::string_view listedName);

// Whether an installation may delete or write a game file of that name: one
// plain name that a deletion pattern or a copy's listing pattern can give
// (*.tpc, *.3dz, Load*.dat, vcg*.dat, letter case ignored). The program's
// own files name game files too; nothing else of the game folder (eaw.ini)
// may ever go because one of them says so.
bool isSkinFileName(std::string_view name);

// A plane's code as the game names its files: four letters or digits.
bool isPlaneCode(std::string_view code);

} // namespace ptl
