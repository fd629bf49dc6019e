// A game folder with a skin store under its long name "Flugzeuge", reached
// through the short name the program uses, and descriptors in their format.
#pragma once

#include "edition/EditionProfile.h"
#include "state/Module1.h"
#include "support/TempFolder.h"

#include <string>
#include <string_view>

namespace ptl::test {

// Four fields: two ignored ones, the plane field (a 10-character label and
// the code) and the name field (a 6-character label and the name).
inline std::string descriptorText(std::string_view code, std::string_view name)
{
    return "EAW skin,by a pilot\r\nPlaneType:" + std::string(code) +
           "\r\nName: " + std::string(name) + "\r\n";
}

struct SkinStore {
    explicit SkinStore(const EditionProfile& edition) : profile(edition), state(edition)
    {
        state.gameDir = game.text();
        state.skinDir = game.text() + "\\Addons\\Flugze~1\\";
    }

    void write(std::string_view name, std::string_view content) const
    {
        game.write("Addons/Flugzeuge/" + std::string(name), content);
    }
    void writeSkin(int number, std::string_view code, std::string_view name) const
    {
        write(std::to_string(number) + ".dat", descriptorText(code, name));
    }
    void makeFolder(std::string_view name) const
    {
        game.makeFolder("Addons/Flugzeuge/" + std::string(name));
    }

    const EditionProfile& profile;
    TempFolder game;
    Module1 state;
};

} // namespace ptl::test
