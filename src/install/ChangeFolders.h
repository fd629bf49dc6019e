// SPDX-License-Identifier: GPL-3.0-or-later
// The folders one click's change works in, each resolved once from the
// program state's texts (Windows names, platform/files/PathResolution.h)
// and handed down to every step of the change: the game folder, the skin
// store and the program's folder.
#pragma once

#include "state/Module1.h"

#include <filesystem>
#include <optional>

namespace ptl {

struct ChangeFolders {
    std::optional<std::filesystem::path> game;  // gameDir, when it resolves
    std::optional<std::filesystem::path> store; // skinDir, when it resolves
    // programDir, when there is one and it resolves.
    std::optional<std::filesystem::path> program;

    static ChangeFolders of(const Module1& state);
};

} // namespace ptl
