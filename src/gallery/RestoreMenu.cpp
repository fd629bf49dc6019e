#include "gallery/RestoreMenu.h"

namespace ptl {

RestoreMenuModel restoreMenuFor(const KeptSetsOfPlane& sets, std::string_view planeName)
{
    RestoreMenuModel menu;
    menu[0] = {"Put back the original " + std::string(planeName) + " skin",
               sets.original.has_value(), KeptSet::Original};
    menu[1] = {sets.previous
                   ? "Undo the installation of skin " + std::to_string(sets.previous->skin)
                   : std::string("Put back the skin before the last installation"),
               sets.previous.has_value(), KeptSet::Previous};
    return menu;
}

} // namespace ptl
