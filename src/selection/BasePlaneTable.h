// SPDX-License-Identifier: GPL-3.0-or-later
// The game's 30 base planes in list order: display text and plane code.
#pragma once

#include <array>
#include <string_view>

namespace ptl {

// Both views point at string literals, so they stay valid for the whole run and may be copied
// freely.
struct BasePlane {
    std::string_view displayText;
    std::string_view code;
};

// The position ties text to code: fillPlaneList copies both by index and combo1Click looks the
// code up by the index chosen. Entry 8, for example, shows "Fi 103V-1" and selects "V1V1", so
// reordering must move whole pairs.
inline constexpr std::array<BasePlane, 30> basePlaneTable{{
    {"B17 F", "BB17"},         {"B24 D", "B24A"},           {"B26 D", "B26A"},
    {"Bf 109E-4", "109E"},     {"Bf 109G-6", "109G"},       {"Bf 109K-4", "109K"},
    {"Bf 110C-4", "110C"},     {"Bf 110G-2", "110G"},       {"Fi 103V-1", "V1V1"},
    {"Fw 190A-8", "190A"},     {"Fw 190D-9", "190D"},       {"He 111", "H111"},
    {"Hurricane I", "HURR"},   {"Ju 88A-4", "J88A"},        {"Ju 88C-6", "J88C"},
    {"JU 87B-2", "JU87"},      {"Me 262A-1", "262A"},       {"Me 410A-1", "M410"},
    {"Mosquito IV", "MOSQ"},   {"P38 H", "P38H"},           {"P38 J", "P38J"},
    {"P47 C", "P47C"},         {"P47 D", "P47D"},           {"P51 B", "P51B"},
    {"P51 D", "P51D"},         {"Spitfire IA/IIA", "SP2A"}, {"Spitfire IXC", "SP09"},
    {"Spitfire XIVE", "SP14"}, {"Tempest V", "TEMP"},       {"Typhoon IB", "TYPH"},
}};

} // namespace ptl
