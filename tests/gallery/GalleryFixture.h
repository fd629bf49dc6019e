// SPDX-License-Identifier: GPL-3.0-or-later
// A program state with n found skins and a picture source that remembers
// what it was asked to show, for the page routines.
#pragma once

#include "edition/Editions.h"
#include "gallery/GalleryForm.h"
#include "gallery/GalleryPages.h"
#include "state/Module1.h"
#include "support/GameFolderBuilder.h"

#include <set>
#include <string>
#include <vector>

namespace ptl::test {

// Stands in for a picture loader: it logs what was asked and reports success for any path that is
// not listed in unreadable, so no image file is read.
class RecordingPictures final : public PictureSource {
public:
    bool loadPicture(std::string_view pathText, std::span<const int> cells) override
    {
        // The request is logged before the answer is decided, so refused paths appear in requests
        // too.
        requests.push_back({std::string(pathText), std::vector<int>(cells.begin(), cells.end())});
        return !unreadable.contains(std::string(pathText));
    }

    struct Request {
        std::string path;
        std::vector<int> cells;
    };
    std::vector<Request> requests;
    std::set<std::string> unreadable;
};

// File names are appended straight to this text, with no separator added by the tests.
inline const std::string storeText = "C:\\EAW\\" + std::string(storeShortName);

// Skins numbered 101, 102, ... named "Skin 0", "Skin 1", ...
inline void fillResult(Module1& state, int n)
{
    state.skinDir = storeText;
    state.planeName = "Bf 109E-4";
    for (int i = 0; i < n; ++i) {
        state.skinNumbers[i] = 101 + i;
        state.skinNumberTexts[i] = std::to_string(101 + i);
        state.skinNames[i] = "Skin " + std::to_string(i);
    }
    // The count is held in 16 bits, so n must fit; entries past it stay as they are.
    state.skinCount = static_cast<std::int16_t>(n);
}

struct Gallery {
    explicit Gallery(int skins, const EditionProfile& profile = currentEdition)
        : state(profile), form(designedGalleryForm(profile))
    {
        fillResult(state, skins);
    }

    void open() { openGalleryPages(context); }
    void next() { nextPage(context); }
    void previous() { previousPage(context); }

    bool nextEnabled() const { return form.command1[gallery::nextButton].enabled; }
    bool previousEnabled() const { return form.command1[gallery::previousButton].enabled; }
    std::string picture(int cell) const { return form.image[cell].picture; }

    Module1 state;
    GalleryForm form;
    RecordingPictures pictures;
    // Declared last because it is built from the three members above, which the page routines then
    // change through it.
    GalleryContext context{state, form, pictures, "07-04-2001"};
};

} // namespace ptl::test
