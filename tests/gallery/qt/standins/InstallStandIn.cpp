// Stand-in used only while the installation is not in this tree.
#include "install/SkinInstaller.h"
#include "install/SkinSelection.h"

namespace ptl {

void selectSkinOfCell(Module1& state, int cell, bool severalPages)
{
    const int i = severalPages ? state.pageStart.value() + cell : cell;
    state.selectedSkin = i < state.skinCount ? static_cast<std::int16_t>(std::stoi(state.skinNumberTexts[i])) : 0;
}

std::string InstallOutcome::reportText() const { return {}; }

InstallOutcome installSelectedSkin(const Module1&, const EditionProfile&, std::string_view)
{
    return {};
}

} // namespace ptl
