// SPDX-License-Identifier: GPL-3.0-or-later
// The gallery window PtL3B as a model in the form vocabulary
// (form/FormVocabulary.h): every control with the settings that the page
// routines change. The Qt window builds its widgets from this model and
// brings them in line after each handler, so the layout rules can be
// checked without a display.
#pragma once

#include "edition/EditionProfile.h"
#include "form/FormVocabulary.h"

#include <array>
#include <string>
#include <string_view>

namespace ptl {

// A thumbnail: a picture stretched to the cell.
struct PictureControl {
    std::string name;
    TwipsRect rect;
    bool visible = true;
    bool border = true;
    // The border's line, which no platform theme recolours.
    Colour borderColour = Colour::fromRgb(0, 0, 0);
    std::string tooltip; // as shown: UTF-8 (platform/text/NameText.h)
    // The path text of the picture last loaded into the cell; empty while it
    // shows none.
    std::string picture;
};

// The selection frame: a rectangle outline.
struct FrameControl {
    std::string name;
    TwipsRect rect;
    Colour colour = Colour::fromRgb(255, 255, 0);
    int lineWidth = 4; // pixels
    bool visible = false;
};

namespace gallery {
inline constexpr int cellCount = 20;
inline constexpr int columns = 5;
inline constexpr int buttonCount = 6;

inline constexpr int loadButton = 0;
inline constexpr int cancelButton = 1;
inline constexpr int nextButton = 2;
inline constexpr int previousButton = 3;
inline constexpr int exitButton = 4;
inline constexpr int printButton = 5;

// The window's designed outer size: the client area 10665 x 8505 and the
// frame of the platform it was designed on. Every full-width layout sets
// this width; Previous Page brings back this height.
inline constexpr int designOuterWidth = 10850;
inline constexpr int designOuterHeight = 8910;

// The Tab chain: the buttons in index order, then the thumbnails, row by
// row. The grid is one stop of it: only its current cell takes Tab, and the
// arrow keys, Home and End move inside it.
inline constexpr int gridStop = buttonCount;
inline constexpr int keyboardStops = buttonCount + 1;
inline constexpr std::array<std::string_view, buttonCount + cellCount> keyboardOrder{
    "Command1_0", "Command1_1", "Command1_2", "Command1_3", "Command1_4", "Command1_5", "Image1_0",
    "Image1_1",   "Image1_2",   "Image1_3",   "Image1_4",   "Image1_5",   "Image1_6",   "Image1_7",
    "Image1_8",   "Image1_9",   "Image1_10",  "Image1_11",  "Image1_12",  "Image1_13",  "Image1_14",
    "Image1_15",  "Image1_16",  "Image1_17",  "Image1_18",  "Image1_19"};

// "Load to EAW" after a click on a cell that shows no skin of the result.
inline constexpr std::string_view noSkinChosenText =
    "No skin is chosen.\nClick the picture of a skin first.";
} // namespace gallery

struct GalleryForm {
    std::string name = "PtL3B";
    std::string caption;
    Colour background{0x0080C0FF};
    // Outer size (title bar and borders included), as the program sets it.
    int width = gallery::designOuterWidth;
    int height = gallery::designOuterHeight;

    std::array<PictureControl, gallery::cellCount> image; // Image1(0..19)
    std::array<LabelControl, gallery::cellCount> label;   // Label1(0..19)
    LabelControl label2;                                  // plane heading
    LabelControl label3;                                  // date heading
    LabelControl label4;                                  // count heading
    FrameControl shape1;                                  // selection frame
    std::array<ButtonControl, gallery::buttonCount> command1;

    // The result index of the skin whose cell was clicked last in this
    // window (pageStart + k on a gallery of several pages, k on one page);
    // -1 before the first click. The frame stands on its cell whenever the
    // page shown holds it.
    int selectedIndex = -1;
    // The grid's current cell: the keyboard enters the grid there.
    int currentCell = 0;
};

// The window as designed, before its Form_Load runs.
GalleryForm designedGalleryForm(const EditionProfile& profile);

// Keyboard stops: 0..5 the buttons, gallery::gridStop the thumbnails.
// Whether the keyboard can reach that stop now (visible and enabled).
bool keyboardCanReach(const GalleryForm& form, int stop);
// Where the focus stands when the window opens: on the thumbnails, or the
// first stop that the keyboard can reach should none be visible; -1 when
// there is none.
int openingKeyboardStop(const GalleryForm& form);
// Where the focus goes from a button that has just been disabled: the other
// paging button when it is enabled (the same step enabled it), otherwise the
// next stop of the keyboard order that can be reached and that neither leaves
// the gallery (Cancel, Exit) nor prints it, so that a player pressing Enter
// again never ends up somewhere else by surprise; -1 when there is none.
int focusAfterDisabling(const GalleryForm& form, int button);
// The thumbnail that an arrow key moves to from `cell` (delta -1, +1, -5 or
// +5); `cell` itself when that one is hidden or outside the grid.
int thumbnailStep(const GalleryForm& form, int cell, int delta);
// The grid's last visible cell, where End goes.
int lastVisibleCell(const GalleryForm& form);

} // namespace ptl
