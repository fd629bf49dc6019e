// SPDX-License-Identifier: GPL-3.0-or-later
// A game folder to try the program on: eaw.ini, the program's own folder and
// a skin store with several planes, gaps in the numbering and pictures.
#pragma once

#include <filesystem>
#include <string>

namespace ptl::demo {

// The folder the program must be started in (the current directory).
inline constexpr const char* programFolderName = "Paintloupe";

struct DemoSummary {
    int skins = 0;
    int pictures = 0;
    int highestSkinNumber = 0;
    std::string planes; // "Hurricane I: 1, Spitfire IA/IIA: 7, ..."
};

// Writes the demo game into a fresh `gameDir` (see prepareFreshFolder).
DemoSummary makeDemoGame(const std::filesystem::path& gameDir);

} // namespace ptl::demo
