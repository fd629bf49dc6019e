// The selection window's layout as its form gives it: every position and
// size in twips, colours as &H00BBGGRR values, fonts by name and point size.
// Kept free of Qt so that tests can read it without a display; the window
// converts it to pixels in one place.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ptl::selection_layout {

struct TwipsRect {
    int left;
    int top;
    int width;
    int height;
};

// A colour in the platform's &H00BBGGRR notation.
struct BgrColour {
    std::uint32_t value;

    constexpr int red() const { return static_cast<int>(value & 0xFF); }
    constexpr int green() const { return static_cast<int>((value >> 8) & 0xFF); }
    constexpr int blue() const { return static_cast<int>((value >> 16) & 0xFF); }
};

enum class FontWeight { Regular, Bold };

struct FontSpec {
    std::string_view family; // "Arial Black", "Arial", "MS Sans Serif"
    double points;
    FontWeight weight;
};

enum class ControlKind { Panel, Label, ComboBox, Button };

struct ControlLayout {
    std::string_view name; // also the widget's object name
    ControlKind kind;
    TwipsRect rect; // the panel inside the window, the others inside the panel
    std::string_view text;
    FontSpec font;
};

inline constexpr int clientWidth = 5550;
inline constexpr int clientHeight = 2205;
inline constexpr BgrColour windowBackground{0x0080C0FF};
inline constexpr BgrColour panelBackground{0x00C0E0FF}; // the panel and both labels

inline constexpr FontSpec noFont{"", 0.0, FontWeight::Regular};

inline constexpr ControlLayout panel{
    "SSPanel1", ControlKind::Panel, {270, 135, 4965, 1860}, "", noFont};
inline constexpr ControlLayout label1{"Label1",
                                      ControlKind::Label,
                                      {495, 135, 2895, 375},
                                      "Find skins based on...",
                                      {"Arial Black", 9.75, FontWeight::Regular}};
inline constexpr ControlLayout combo1{"Combo1",
                                      ControlKind::ComboBox,
                                      {450, 495, 2850, 315},
                                      "Base Plane",
                                      {"MS Sans Serif", 8.25, FontWeight::Bold}};
inline constexpr ControlLayout label2{"Label2",
                                      ControlKind::Label,
                                      {810, 1080, 2490, 375},
                                      "Wait, searching...",
                                      {"Arial Black", 9.75, FontWeight::Bold}};
inline constexpr ControlLayout command1{"Command1",
                                        ControlKind::Button,
                                        {3735, 135, 1050, 645},
                                        "GO",
                                        {"Arial", 9.75, FontWeight::Bold}};
inline constexpr ControlLayout command2{"Command2",
                                        ControlKind::Button,
                                        {3690, 945, 1095, 645},
                                        "Cancel",
                                        {"Arial", 9.75, FontWeight::Bold}};

// The panel's controls.
inline constexpr std::array<ControlLayout, 5> panelControls{label1, combo1, label2, command1,
                                                            command2};

// The keyboard moves through these, in this order.
inline constexpr std::array<std::string_view, 3> keyboardOrder{"Combo1", "Command1", "Command2"};

} // namespace ptl::selection_layout
