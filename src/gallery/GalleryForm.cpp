#include "gallery/GalleryForm.h"

namespace ptl {

namespace {

int designedImageHeight(int cell)
{
    // Five cells were drawn four twips shorter than the rest.
    switch (cell) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 18:
        return 1451;
    default:
        return 1455;
    }
}

HeadingControl heading(int left)
{
    HeadingControl control;
    control.rect = {left, 45, 705, 300};
    return control;
}

} // namespace

GalleryForm designedGalleryForm(const EditionProfile& profile)
{
    GalleryForm form;
    form.caption = std::string(profile.windowCaption);
    for (int k = 0; k < gallery::cellCount; ++k) {
        const int left = 90 + 2115 * (k % gallery::columns);
        const int top = 450 + 1890 * (k / gallery::columns);
        form.image[k].rect = {left, top, 1995, designedImageHeight(k)};
        form.label[k].rect = {left, top + 1440, 1995, 330};
    }
    form.label2 = heading(180);
    form.label4 = heading(4410);
    form.label3 = heading(8595);
    form.shape1.rect = {2205, 450, 2010, 1785};

    static constexpr const char* captions[gallery::buttonCount] = {
        "Load to EAW", "Cancel", "Next Page", " Previous Page", "Exit", " Print Page"};
    for (int j = 0; j < gallery::buttonCount; ++j) {
        form.command1[j].rect = {315 + 1710 * j, 8010, 1500, 350};
        form.command1[j].caption = captions[j];
    }
    return form;
}

} // namespace ptl
