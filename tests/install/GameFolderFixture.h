// SPDX-License-Identifier: GPL-3.0-or-later
// A real game folder in a temporary folder: the skin store under its long
// name (found through its short name), the program's own folder and eaw.ini.
#pragma once

#include "FolderSnapshot.h"
#include "edition/Editions.h"
#include "install/SkinInstaller.h"
#include "platform/os/NativeFiles.h"
#include "state/Module1.h"
#include "support/GameFolderBuilder.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ptl::test {

// Builds a small but complete game folder on disk and points a state at it, so that a test can run
// a real installation and compare the folder before and after. A test fills the store and the game
// through storeFile and gameFile, calls install, and looks at the result with snapshot. The skin
// folder's path lies below the game folder's, so a snapshot covers the store's files too.
class GameFolderFixture {
public:
    explicit GameFolderFixture(const EditionProfile& profile = currentEdition)
        : profile(profile), state(profile)
    {
        builder.standardLayout("[eaw]\n", "Paintloupe");
        state.gameDir = platform::native::textFromPath(game);
        state.skinDir = state.gameDir + "\\" + std::string(storeShortName);
        state.planeCode = "109E";
    }

    std::filesystem::path storeFile(std::string_view name, std::string_view content) const
    {
        return builder.storeFile(name, content);
    }
    std::filesystem::path gameFile(std::string_view name, std::string_view content) const
    {
        return builder.gameFile(name, content);
    }

    InstallOutcome install(std::int16_t skin)
    {
        state.selectedSkin = skin;
        return installSelectedSkin(state, profile, state.planeCode);
    }

    FolderSnapshot snapshot() const { return snapshotOf(game); }

    const EditionProfile& profile;
    // The order of these members matters: the builder works in root, and both paths are taken from
    // the builder.
    TempFolder root;
    GameFolderBuilder builder{root, "EAW"};
    std::filesystem::path game = builder.game();
    std::filesystem::path store = builder.store();
    Module1 state;
};

} // namespace ptl::test
