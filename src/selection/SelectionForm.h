// SPDX-License-Identifier: GPL-3.0-or-later
// The selection window PtL3A as a model in the form vocabulary
// (form/FormVocabulary.h): the window, its panel and the controls inside
// it, with the settings that the handlers change. The handlers
// (selection/SelectionHandlers.h) change only this model and the program
// state; the Qt window (selection/qt/SelectionWindow.h) builds itself from
// it and brings its widgets in line after each handler.
#pragma once

#include "edition/EditionProfile.h"
#include "form/FormVocabulary.h"

#include <array>
#include <string>
#include <string_view>

namespace ptl {

namespace selection {
// The list's text field before any choice; GO refuses it as a plane name.
inline constexpr std::string_view noPlaneChosen = "Base Plane";

// The keyboard moves through these, in this order.
inline constexpr std::array<std::string_view, 3> keyboardOrder{"Combo1", "Command1", "Command2"};
} // namespace selection

struct SelectionForm {
    std::string name = "PtL3A";
    std::string caption;
    Colour background{0x0080C0FF};
    // The inner area; the window is sized and centred from it.
    int clientWidth = 5550;
    int clientHeight = 2205;
    bool busyPointer = false;

    PanelControl sspanel1; // inside the window; the others inside the panel
    LabelControl label1;
    ListControl combo1;
    LabelControl label2;    // "Wait, searching..."
    ButtonControl command1; // GO
    ButtonControl command2; // Cancel
};

// The window as designed, before its Form_Load runs.
SelectionForm designedSelectionForm(const EditionProfile& profile);

} // namespace ptl
