// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/GalleryForm.h"

#include "gallery/RestoreMenu.h"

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

// The three headings size themselves to their text.
LabelControl heading(const char* name, int left)
{
    LabelControl control;
    control.name = name;
    control.rect = {left, 45, 705, 300};
    control.autoSize = true;
    control.border = true;
    control.background = Colour{0x00C0E0FF};
    control.font = {"Arial", 9.75, true};
    return control;
}

LabelControl cellCaption(int cell, TwipsRect rect)
{
    LabelControl control;
    control.name = "Label1_" + std::to_string(cell);
    control.rect = rect;
    control.border = true;
    control.background = Colour{0x00FFFFFF};
    control.alignment = TextAlignment::Center;
    // A narrow face at the era's dialog size, so that a caption of 27
    // characters fits the cell's width.
    control.font = {"Arial Narrow", 8, false};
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
        form.image[k].name = "Image1_" + std::to_string(k);
        form.image[k].rect = {left, top, 1995, designedImageHeight(k)};
        form.label[k] = cellCaption(k, {left, top + 1440, 1995, 330});
    }
    form.label2 = heading("Label2", 180);
    form.label4 = heading("Label4", 4410);
    form.label3 = heading("Label3", 8595);
    form.shape1.name = "Shape1";
    form.shape1.rect = {2205, 450, 2010, 1785};

    static constexpr const char* captions[gallery::buttonCount] = {
        "Load to EAW", "Cancel", "Next Page", " Previous Page", "Exit", " Print Page"};
    for (int j = 0; j < gallery::buttonCount; ++j) {
        form.command1[j].name = "Command1_" + std::to_string(j);
        form.command1[j].rect = {315 + 1710 * j, 8010, 1500, 350};
        form.command1[j].caption = captions[j];
        form.command1[j].font = {"MS Sans Serif", 8.25, true};
    }
    form.command1[gallery::loadButton].tooltip = std::string(loadButtonToolTip);
    return form;
}

bool keyboardCanReach(const GalleryForm& form, int stop)
{
    if (stop >= 0 && stop < gallery::buttonCount) {
        return form.command1[stop].visible && form.command1[stop].enabled;
    }
    const int cell = form.currentCell;
    return stop == gallery::gridStop && cell >= 0 && cell < gallery::cellCount &&
           form.image[cell].visible;
}

int openingKeyboardStop(const GalleryForm& form)
{
    if (keyboardCanReach(form, gallery::gridStop)) {
        return gallery::gridStop;
    }
    for (int stop = 0; stop < gallery::keyboardStops; ++stop) {
        if (keyboardCanReach(form, stop)) {
            return stop;
        }
    }
    return -1;
}

int focusAfterDisabling(const GalleryForm& form, int button)
{
    if (button == gallery::nextButton || button == gallery::previousButton) {
        const int other =
            button == gallery::nextButton ? gallery::previousButton : gallery::nextButton;
        if (keyboardCanReach(form, other)) {
            return other;
        }
    }
    // Starts one past the button and wraps round, so each other stop comes up once and the button
    // itself never. From Next (2) with Previous off, stops 3 to 5 are passed over and the first
    // visible thumbnail is taken.
    for (int step = 1; step < gallery::keyboardStops; ++step) {
        const int stop = (button + step) % gallery::keyboardStops;
        if (stop == gallery::cancelButton || stop == gallery::exitButton ||
            stop == gallery::printButton) {
            continue;
        }
        if (keyboardCanReach(form, stop)) {
            return stop;
        }
    }
    return -1;
}

int thumbnailStep(const GalleryForm& form, int cell, int delta)
{
    const int column = cell % gallery::columns;
    // Without this, a step right from cell 4 would land on cell 5, in the next row. Steps of 5
    // keep the column and are stopped by the range test below: 17 + 5 is 22, so the result stays
    // 17.
    if ((delta == -1 && column == 0) || (delta == 1 && column == gallery::columns - 1)) {
        return cell;
    }
    const int target = cell + delta;
    if (target < 0 || target >= gallery::cellCount || !form.image[target].visible) {
        return cell;
    }
    return target;
}

int lastVisibleCell(const GalleryForm& form)
{
    for (int k = gallery::cellCount - 1; k > 0; --k) {
        if (form.image[k].visible) {
            return k;
        }
    }
    return 0;
}

} // namespace ptl
