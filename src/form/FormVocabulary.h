// SPDX-License-Identifier: GPL-3.0-or-later
// The words in which both windows' forms are written: rectangles in twips
// (1/1440 inch), colours in the platform's &H00BBGGRR notation, fonts by
// face, point size and weight, and the kinds of control the windows hold.
// Each window is a Qt-free model in these words (gallery/GalleryForm.h,
// selection/SelectionForm.h); form/qt/FormWidgets.h turns them into widgets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ptl {

struct TwipsRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    constexpr int right() const { return left + width; }
    constexpr int bottom() const { return top + height; }
    friend constexpr bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

// A colour as the platform writes it, &H00BBGGRR.
struct Colour {
    std::uint32_t bgr = 0;

    static constexpr Colour fromRgb(int red, int green, int blue)
    {
        return {static_cast<std::uint32_t>(red & 0xFF) |
                static_cast<std::uint32_t>(green & 0xFF) << 8 |
                static_cast<std::uint32_t>(blue & 0xFF) << 16};
    }
    constexpr int red() const { return static_cast<int>(bgr & 0xFF); }
    constexpr int green() const { return static_cast<int>((bgr >> 8) & 0xFF); }
    constexpr int blue() const { return static_cast<int>((bgr >> 16) & 0xFF); }
    friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

// A face as the form names it ("Arial Black", "MS Sans Serif"); the Qt
// adapter maps it onto what the platform has.
struct FontSpec {
    std::string_view family;
    double points = 0;
    bool bold = false;

    friend constexpr bool operator==(const FontSpec&, const FontSpec&) = default;
};

enum class TextAlignment { Left, Center };
// Where a label's line stands in its box.
enum class TextPlacement { Top, Middle };

// A label: a line of text in a box, optionally bordered, sized to its text
// when autoSize is set.
struct LabelControl {
    std::string name; // also the widget's object name
    TwipsRect rect;
    bool visible = true;
    bool border = false;
    bool autoSize = false;
    Colour background = Colour::fromRgb(255, 255, 255);
    // The text's colour, set with the background so that no platform
    // theme can put light text on a light form.
    Colour foreground = Colour::fromRgb(0, 0, 0);
    TextAlignment alignment = TextAlignment::Left;
    TextPlacement placement = TextPlacement::Middle;
    FontSpec font;
    std::string caption; // as shown: UTF-8
};

struct ButtonControl {
    std::string name;
    TwipsRect rect;
    std::string caption;
    bool visible = true;
    bool enabled = true;
    FontSpec font;
    std::string tooltip; // our own words, shown as plain text; none when empty
};

// A raised panel that holds other controls; their rectangles are inside it.
struct PanelControl {
    std::string name;
    TwipsRect rect;
    Colour background;
};

// A drop-down list with an editable text field; `text` is what the field
// shows, typed or chosen. Only the window's handlers choose an entry.
struct ListControl {
    std::string name;
    TwipsRect rect;
    FontSpec font;
    std::string text;
    std::vector<std::string> entries; // as shown, in list order
};

} // namespace ptl
