// SPDX-License-Identifier: GPL-3.0-or-later
// The codes of the game's 30 base planes, under which the game names their
// skin files: what decides which plane a game file belongs to. The
// selection's table of planes (selection/BasePlaneTable.h) gives the same
// codes with the planes' names; a test keeps the two alike.
#pragma once

#include <array>
#include <string_view>

namespace ptl {

inline constexpr std::array<std::string_view, 30> gamePlaneCodes{
    "BB17", "B24A", "B26A", "109E", "109G", "109K", "110C", "110G", "V1V1", "190A",
    "190D", "H111", "HURR", "J88A", "J88C", "JU87", "262A", "M410", "MOSQ", "P38H",
    "P38J", "P47C", "P47D", "P51B", "P51D", "SP2A", "SP09", "SP14", "TEMP", "TYPH",
};

} // namespace ptl
