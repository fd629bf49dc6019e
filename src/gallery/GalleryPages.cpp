// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/GalleryPages.h"

#include "gallery/RestoreMenu.h"

#include "platform/text/NameText.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace ptl {

namespace {

bool enabled(GalleryForm& form, int button, bool on)
{
    form.command1[button].enabled = on;
    return on;
}

void setButtons(GalleryForm& form, bool load, bool next, bool previous)
{
    enabled(form, gallery::loadButton, load);
    enabled(form, gallery::cancelButton, true);
    enabled(form, gallery::nextButton, next);
    enabled(form, gallery::previousButton, previous);
    enabled(form, gallery::exitButton, true);
    enabled(form, gallery::printButton, true);
}

void placeButtons(GalleryForm& form)
{
    for (ButtonControl& button : form.command1) {
        // Measured up from the bottom edge, so the form's height must be set before this is
        // called.
        button.rect.top = form.height - gallery::buttonDistanceFromBottom;
        button.visible = true;
    }
}

void loadInto(GalleryContext& gallery, int cell, const std::string& pathText)
{
    const std::array<int, 1> cells{cell};
    // The path is recorded only when the load succeeds; otherwise the model goes on naming the
    // picture the cell had before, normally the placeholder.
    if (gallery.pictures.loadPicture(pathText, cells)) {
        gallery.form.image[cell].picture = pathText;
    }
}

// These hold for the whole result, not for one page, so the paging routines leave them alone.
void headings(GalleryContext& gallery)
{
    gallery.form.label2.caption = " Skins Based on: " + gallery.state.planeName + " ";
    gallery.form.label3.caption = " Date: " + gallery.today + " ";
    gallery.form.label4.caption = " Skins Found: " + std::to_string(gallery.state.skinCount) + " ";
}

// Steps b to g of the page fill: skin i of the result into cell k.
void fillCell(GalleryContext& gallery, int i, int k, int captionLimit)
{
    Module1& state = gallery.state;
    const NumberCell& number = state.skinNumbers[i];
    const std::string pictureName = number.empty()
                                        ? std::string("NoSkin.jpg")
                                        : std::to_string(number.value()) + state.pictureExt;
    state.skinCaptions[i] = state.skinNumberTexts[i] + " - " + state.skinNames[i];
    loadInto(gallery, k, state.skinDir + pictureName);
    gallery.form.image[k].tooltip = shownText(state.skinCaptions[i]);
    gallery.form.label[k].caption = shownText(state.skinCaptions[i], captionLimit);
    // A cell that showed "No Skin" on another page shows a skin again.
    gallery.form.label[k].alignment = TextAlignment::Left;
}

// Cells from..rows x 5 - 1 of the last visible row, which hold no skin: the
// NoSkin picture and the centred caption "No Skin", without a tooltip, so
// that no cell names a skin it does not show.
void noSkinCells(GalleryContext& gallery, int from, int rows)
{
    for (int k = std::max(0, from); k < rows * gallery::columns && k < gallery::cellCount; ++k) {
        loadInto(gallery, k, gallery.state.skinDir + "NoSkin.jpg");
        gallery.form.label[k].alignment = TextAlignment::Center;
        gallery.form.label[k].caption = "No Skin";
        gallery.form.image[k].tooltip.clear();
    }
}

// The result tables may be shorter than skinCount claims only through a
// fault elsewhere; the fill never reads past them.
int usableSkinCount(const Module1& state)
{
    // fillCell indexes all four tables, so the shortest one sets the bound: a skinCount of 30 with
    // one table of 25 gives 25, and a negative count gives 0.
    const std::size_t tables = std::min({state.skinNumbers.size(), state.skinNames.size(),
                                         state.skinNumberTexts.size(), state.skinCaptions.size()});
    return std::clamp<int>(state.skinCount, 0, static_cast<int>(tables));
}

} // namespace

void placeholderReset(GalleryContext& gallery)
{
    std::array<int, gallery::cellCount> cells{};
    std::iota(cells.begin(), cells.end(), 0);
    const std::string pathText = gallery.state.skinDir + "NoPic.jpg";
    if (gallery.pictures.loadPicture(pathText, cells)) {
        for (PictureControl& image : gallery.form.image) {
            image.picture = pathText;
        }
    }
}

int shortLayout(GalleryForm& form, int n)
{
    // Rounds up to whole rows, with at least one even for no skins. For n = 7 that is 11 / 5 = 2
    // rows, a height of 2 * 1800 + 1600 = 5200, and cells 10 to 19 hidden. Cells are only hidden
    // here, never shown again; previousPage does that.
    const int rows = std::max(1, (n + gallery::columns - 1) / gallery::columns);
    form.height = rows == 1 ? rows * 1600 + 1600 : rows * 1800 + 1600;
    for (int k = rows * gallery::columns; k < gallery::cellCount; ++k) {
        form.image[k].visible = false;
        form.label[k].visible = false;
    }
    form.width = gallery::designOuterWidth;
    placeButtons(form);
    return rows;
}

void pageFill(GalleryContext& gallery, int captionLimit)
{
    const int count = usableSkinCount(gallery.state);
    int k = 0;
    for (int i = gallery.state.pageStart.value(); i < gallery.state.pageEnd.value(); ++i) {
        // With pageStart 20, pageEnd 40 and 23 usable skins, skins 20 to 22 go into cells 0 to 2
        // and the loop ends. A negative index fills nothing but still uses up its cell.
        if (i >= count || k >= gallery::cellCount) {
            break;
        }
        if (i >= 0) {
            fillCell(gallery, i, k, captionLimit);
        }
        ++k;
    }
}

void showSinglePage(GalleryContext& gallery)
{
    Module1& state = gallery.state;
    GalleryForm& form = gallery.form;
    state.pageEnd = state.skinCount;
    const int rows = shortLayout(form, state.skinCount);
    headings(gallery);
    setButtons(form, false, false, false);
    state.pictureExt = ".jpg";
    const int count = std::min(usableSkinCount(state), gallery::cellCount);
    for (int i = 0; i < count; ++i) {
        fillCell(gallery, i, i, gallery::singlePageCaptionLimit);
    }
    noSkinCells(gallery, count, rows);
}

void showPage(GalleryContext& gallery)
{
    GalleryForm& form = gallery.form;
    form.width = gallery::designOuterWidth;
    placeButtons(form);
    setButtons(form, false, true, false);
    headings(gallery);
    gallery.state.pictureExt = ".jpg";
    pageFill(gallery, gallery::singlePageCaptionLimit);
    enabled(form, gallery::nextButton, gallery.state.pageNumber < gallery.state.pageCount);
    enabled(form, gallery::previousButton, gallery.state.pageNumber > 1);
}

void openGalleryPages(GalleryContext& gallery)
{
    Module1& state = gallery.state;
    for (LabelControl& label : gallery.form.label) {
        label.alignment = TextAlignment::Left;
    }
    placeholderReset(gallery);
    // Rounds up, so one skin more than a full page makes a second page; an empty result still
    // counts as one page.
    state.pageCount = static_cast<std::int16_t>(
        std::max(1, (state.skinCount + gallery::pageStep - 1) / gallery::pageStep));
    if (state.pageCount == 1) {
        showSinglePage(gallery);
        return;
    }
    state.pageSize = gallery::pageStep;
    state.pageNumber = static_cast<std::int16_t>(state.pageCount - 1);
    state.pageStart = (state.pageNumber - 1) * gallery::pageStep;
    state.pageEnd = state.pageStart.value() + gallery::pageStep;
    showPage(gallery);
}

void nextPage(GalleryContext& gallery)
{
    Module1& state = gallery.state;
    GalleryForm& form = gallery.form;
    placeholderReset(gallery);
    state.pageStart = state.pageEnd.value();
    state.pageEnd = state.pageStart.value() + gallery::pageStep;
    if (state.pageEnd.value() == gallery::nextPageStopEnd) {
        enabled(form, gallery::nextButton, false);
        enabled(form, gallery::previousButton, true);
    }
    int lastPageRows = 0;
    if (state.pageEnd.value() >= state.skinCount) {
        enabled(form, gallery::nextButton, false);
        enabled(form, gallery::previousButton, true);
        lastPageRows = shortLayout(form, state.skinCount - state.pageStart.value());
    }
    pageFill(gallery, gallery::nextPageCaptionLimit);
    if (lastPageRows > 0) {
        noSkinCells(gallery, usableSkinCount(state) - state.pageStart.value(), lastPageRows);
    }
    frameSelection(form, state);
}

void previousPage(GalleryContext& gallery)
{
    Module1& state = gallery.state;
    GalleryForm& form = gallery.form;
    placeholderReset(gallery);
    state.pageStart = state.pageStart.value() - gallery::pageStep;
    state.pageEnd = state.pageEnd.value() - gallery::pageStep;
    if (state.pageEnd.value() == gallery::firstPageEnd) {
        enabled(form, gallery::nextButton, true);
        enabled(form, gallery::previousButton, false);
    }
    form.width = gallery::designOuterWidth;
    form.height = gallery::designOuterHeight;
    placeButtons(form);
    for (int k = 0; k < gallery::cellCount; ++k) {
        form.image[k].visible = true;
        form.label[k].visible = true;
    }
    pageFill(gallery, gallery::previousPageCaptionLimit);
    frameSelection(form, state);
}

void frameCell(GalleryForm& form, int cell)
{
    if (cell < 0 || cell >= gallery::cellCount) {
        return;
    }
    form.command1[gallery::loadButton].enabled = true;
    form.shape1.visible = true;
    // Only the position changes; the designed size of 2010 x 1785 fits any cell. For cell 7 the
    // frame starts at 4317, 2337 and ends at 6327, 4122, just outside the picture and its caption,
    // which end at 6315, 4110.
    form.shape1.rect.top = form.image[cell].rect.top - 3;
    form.shape1.rect.left = form.image[cell].rect.left - 3;
}

int firstShownIndex(const Module1& state)
{
    return state.pageCount > 1 ? state.pageStart.value() : 0;
}

void frameSelection(GalleryForm& form, const Module1& state)
{
    const int cell = form.selectedIndex - firstShownIndex(state);
    const bool inView = form.selectedIndex >= 0 && cell >= 0 && cell < gallery::cellCount &&
                        form.image[cell].visible;
    if (inView) {
        form.shape1.rect.top = form.image[cell].rect.top - 3;
        form.shape1.rect.left = form.image[cell].rect.left - 3;
        form.currentCell = cell;
    } else if (form.currentCell < 0 || form.currentCell >= gallery::cellCount ||
               !form.image[form.currentCell].visible) {
        form.currentCell = 0;
    }
    form.shape1.visible = inView;
    ButtonControl& load = form.command1[gallery::loadButton];
    load.tooltip = !inView && load.enabled && state.selectedSkin != 0
                       ? gallery::loadButtonToolTipFor(state.selectedSkin)
                       : std::string(loadButtonToolTip);
}

std::string gallery::loadButtonToolTipFor(int selectedSkin)
{
    return "Installs skin " + std::to_string(selectedSkin) + ", chosen on another page.\n" +
           std::string(loadButtonToolTip);
}

} // namespace ptl
