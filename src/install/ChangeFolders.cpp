// SPDX-License-Identifier: GPL-3.0-or-later
#include "install/ChangeFolders.h"

#include "platform/files/PathResolution.h"

namespace ptl {

ChangeFolders ChangeFolders::of(const Module1& state)
{
    ChangeFolders folders;
    folders.game = platform::resolveExisting(state.gameDir);
    folders.store = platform::resolveExisting(state.skinDir);
    if (!state.programDir.empty()) {
        folders.program = platform::resolveExisting(state.programDir);
    }
    return folders;
}

} // namespace ptl
