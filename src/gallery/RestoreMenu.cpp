// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/RestoreMenu.h"

namespace ptl {

namespace {

std::string undoText(const KeptChange& change, std::string_view planeName,
                     std::string_view planeCode)
{
    std::string what;
    if (change.kind == KeptChange::Kind::PuttingBackOriginal) {
        what = "putting back the original " + std::string(planeName) + " skin";
    } else if (change.skin == 0) {
        what = "the latest change"; // a set whose manifest could not be read
    } else {
        what = "the installation of skin " + std::to_string(change.skin);
        // Another plane's installation that deleted this plane's Load file.
        if (!planeCode.empty() && !change.plane.empty() && change.plane != planeCode) {
            what += " for plane " + change.plane;
        }
    }
    return (change.undone ? "Redo " : "Undo ") + what;
}

} // namespace

RestoreMenuModel restoreMenuFor(const KeptSetsOfPlane& sets, std::string_view planeName,
                                std::string_view planeCode)
{
    RestoreMenuModel menu;
    menu[0] = {"Put back the original " + std::string(planeName) + " skin",
               sets.original.has_value() && !sets.originalInPlace, KeptSet::Original};
    menu[1] = {sets.previous ? undoText(sets.previous->change, planeName, planeCode)
                             : std::string("Undo the latest change"),
               sets.previous.has_value(), KeptSet::Previous};
    return menu;
}

} // namespace ptl
