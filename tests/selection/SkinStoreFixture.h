// SPDX-License-Identifier: GPL-3.0-or-later
// A game folder with a skin store under its long name, reached through the
// short name the program uses.
#pragma once

#include "edition/EditionProfile.h"
#include "state/Module1.h"
#include "support/GameFolderBuilder.h"
#include "support/TempFolder.h"

#include <string>
#include <string_view>

namespace ptl::test {

struct SkinStore {
    explicit SkinStore(const EditionProfile& edition) : profile(edition), state(edition)
    {
        state.gameDir = game.text();
        state.skinDir = game.text() + "\\" + std::string(storeShortName);
    }

    void write(std::string_view name, std::string_view content) const
    {
        builder.storeFile(name, content);
    }
    void writeSkin(int number, std::string_view code, std::string_view name) const
    {
        builder.descriptor(number, Descriptor::storeLines(code, name));
    }
    void makeFolder(std::string_view name) const { builder.storeFolder(name); }

    const EditionProfile& profile;
    TempFolder game;
    GameFolderBuilder builder{game};
    Module1 state;
};

} // namespace ptl::test
