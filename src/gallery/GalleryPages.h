// SPDX-License-Identifier: GPL-3.0-or-later
// The gallery's page routines of Module1 and the procedures that the
// paging buttons share with them: the placeholder reset, the short layout
// and the page fill. They work on the program state and the window's model.
#pragma once

#include "gallery/GalleryForm.h"
#include "gallery/PictureSource.h"
#include "state/Module1.h"

#include <string>
#include <string_view>

namespace ptl {

namespace gallery {
inline constexpr int pageStep = 20;
inline constexpr int nextPageStopEnd = 200;
inline constexpr int firstPageEnd = 20;
inline constexpr int singlePageCaptionLimit = 27;
inline constexpr int nextPageCaptionLimit = 27;
inline constexpr int previousPageCaptionLimit = 21;
inline constexpr int buttonDistanceFromBottom = 850;
} // namespace gallery

// Everything the page routines touch.
struct GalleryContext {
    Module1& state;
    GalleryForm& form;
    PictureSource& pictures;
    std::string today; // mm-dd-yyyy
};

// Every picture loaded from skinDir + "NoPic.jpg".
void placeholderReset(GalleryContext& gallery);

// The layout for n skins (1..20) on one page: height by rows, cells past the
// rows hidden, width, buttons placed. Returns the rows.
int shortLayout(GalleryForm& form, int n);

// Fills the cells from the page window pageStart .. pageEnd - 1, captions cut
// to captionLimit characters.
void pageFill(GalleryContext& gallery, int captionLimit);

void showSinglePage(GalleryContext& gallery);
void showPage(GalleryContext& gallery);

// Form_Load from the caption alignment on: the placeholders, the page count
// and the opening page. (Unloading the selection window, showing and placing
// the window are the window's own steps before this.)
void openGalleryPages(GalleryContext& gallery);

void nextPage(GalleryContext& gallery);
void previousPage(GalleryContext& gallery);

// The frame part of a click on cell k: Load to EAW enabled, the frame shown
// and moved to 3 twips above and left of the thumbnail (top first, then left).
void frameCell(GalleryForm& form, int cell);

// The result index that cell 0 shows: pageStart on a gallery of several
// pages, 0 on one page.
int firstShownIndex(const Module1& state);
// After a page change the frame follows the skin clicked last: on its cell
// while the page shown holds it, hidden otherwise, and "Load to EAW"'s
// tooltip names the skin it installs while its cell is not in view.
void frameSelection(GalleryForm& form, const Module1& state);

namespace gallery {
// The tooltip of "Load to EAW" while the skin it installs is on another page.
std::string loadButtonToolTipFor(int selectedSkin);
} // namespace gallery

} // namespace ptl
