// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/SkinSelection.h"

#include "platform/text/LeadingNumber.h"

#include <cstddef>

namespace ptl {

void selectSkinOfCell(Module1& state, int cell, bool severalPages)
{
    const int index = severalPages ? state.pageStart.value() + cell : cell;
    // Entries past the current result may still hold numbers of an earlier
    // search; a cell there shows no skin of this result, so it selects none.
    if (index < 0 || index >= state.skinCount ||
        static_cast<std::size_t>(index) >= state.skinNumberTexts.size()) {
        state.selectedSkin = 0;
        return;
    }
    state.selectedSkin =
        roundToInt16(leadingNumber(state.skinNumberTexts[static_cast<std::size_t>(index)]))
            .value_or(0);
}

} // namespace ptl
