// A real game folder in a temporary folder: the skin store under its long
// name (found through Flugze~1), the program's own folder and eaw.ini.
#pragma once

#include "FolderSnapshot.h"
#include "edition/EditionProfile.h"
#include "install/SkinInstaller.h"
#include "platform/NativeFiles.h"
#include "state/Module1.h"
#include "support/TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ptl::test {

class GameFolderFixture {
public:
    explicit GameFolderFixture(const EditionProfile& profile = currentEdition)
        : profile(profile), state(profile)
    {
        game = root.makeFolder("EAW");
        store = root.makeFolder("EAW/Addons/Flugzeuge");
        root.makeFolder("EAW/Paintloupe");
        gameFile("eaw.ini", "[eaw]\n");
        state.gameDir = platform::native::textFromPath(game);
        state.skinDir = state.gameDir + "\\Addons\\Flugze~1\\";
        state.planeCode = "109E";
    }

    std::filesystem::path storeFile(std::string_view name, std::string_view content) const
    {
        return root.write("EAW/Addons/Flugzeuge/" + std::string(name), content);
    }
    std::filesystem::path gameFile(std::string_view name, std::string_view content) const
    {
        return root.write("EAW/" + std::string(name), content);
    }

    InstallOutcome install(std::int16_t skin)
    {
        state.selectedSkin = skin;
        return installSelectedSkin(state, profile, state.planeCode);
    }

    FolderSnapshot snapshot() const { return snapshotOf(game); }

    const EditionProfile& profile;
    TempFolder root;
    std::filesystem::path game;
    std::filesystem::path store;
    Module1 state;
};

} // namespace ptl::test
