// The gallery window PtL3B as a model in twips: every control with the
// settings that the page routines change. The Qt window builds its widgets
// from this model and brings them in line after each handler, so the layout
// rules can be checked without a display.
#pragma once

#include "edition/EditionProfile.h"

#include <array>
#include <string>

namespace ptl {

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    int bottom() const { return top + height; }
    friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

// A colour as its red, green and blue parts.
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;

    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct FontSpec {
    std::string family;
    double points = 0;
    bool bold = false;

    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

enum class TextAlignment { Left, Center };

struct PictureControl {
    TwipsRect rect;
    bool visible = true;
    bool border = true;
    std::string tooltip; // as shown: UTF-8 (platform/NameText.h)
    // The path text of the picture last loaded into the cell; empty while it
    // shows none.
    std::string picture;
};

struct CaptionControl {
    TwipsRect rect;
    bool visible = true;
    bool border = true;
    Rgb background{255, 255, 255};
    TextAlignment alignment = TextAlignment::Center;
    std::string caption; // as shown: UTF-8 (platform/NameText.h)
    // A narrow face at the era's dialog size, so that a caption of 27
    // characters fits the cell's width.
    FontSpec font{"Arial Narrow", 8, false};
};

struct HeadingControl {
    TwipsRect rect;
    bool autoSize = true;
    bool border = true;
    Rgb background{255, 224, 192};
    FontSpec font{"Arial", 9.75, true};
    std::string caption;
};

struct FrameControl {
    TwipsRect rect;
    Rgb colour{255, 255, 0};
    int lineWidth = 4; // pixels
    bool visible = false;
};

struct ButtonControl {
    TwipsRect rect;
    std::string caption;
    bool visible = true;
    bool enabled = true;
    FontSpec font{"MS Sans Serif", 8.25, true};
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
// frame of the platform it was designed on.
inline constexpr int designClientWidth = 10665;
inline constexpr int designClientHeight = 8505;
inline constexpr int designOuterWidth = 10850;
inline constexpr int designOuterHeight = 8910;
} // namespace gallery

struct GalleryForm {
    std::string caption;
    Rgb background{255, 192, 128};
    int clientWidth = gallery::designClientWidth;
    int clientHeight = gallery::designClientHeight;
    // Outer size (title bar and borders included), as the program sets it.
    int width = gallery::designOuterWidth;
    int height = gallery::designOuterHeight;

    std::array<PictureControl, gallery::cellCount> image; // Image1(0..19)
    std::array<CaptionControl, gallery::cellCount> label; // Label1(0..19)
    HeadingControl label2;                                // plane heading
    HeadingControl label3;                                // date heading
    HeadingControl label4;                                // count heading
    FrameControl shape1;                                  // selection frame
    std::array<ButtonControl, gallery::buttonCount> command1;
};

// The window as designed, before its Form_Load runs.
GalleryForm designedGalleryForm(const EditionProfile& profile);

} // namespace ptl
