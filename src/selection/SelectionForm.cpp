// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/SelectionForm.h"

namespace ptl {

namespace {

constexpr Colour panelColour{0x00C0E0FF}; // the panel and both labels

LabelControl panelLabel(const char* name, TwipsRect rect, const char* caption, FontSpec font)
{
    LabelControl label;
    label.name = name;
    label.rect = rect;
    label.background = panelColour;
    label.placement = TextPlacement::Top;
    label.font = font;
    label.caption = caption;
    return label;
}

ButtonControl button(const char* name, TwipsRect rect, const char* caption)
{
    ButtonControl control;
    control.name = name;
    control.rect = rect;
    control.caption = caption;
    control.font = {"Arial", 9.75, true};
    return control;
}

} // namespace

SelectionForm designedSelectionForm(const EditionProfile& profile)
{
    SelectionForm form;
    form.caption = std::string(profile.windowCaption);
    // Measured from the window's inner area, while the controls below are measured from the panel:
    // Combo1 at left 450 lies 270 + 450 = 720 twips into the window.
    form.sspanel1 = {"SSPanel1", {270, 135, 4965, 1860}, panelColour};
    form.label1 = panelLabel("Label1", {495, 135, 2895, 375}, "Find skins based on...",
                             {"Arial Black", 9.75, false});
    // The control names must match selection::keyboardOrder, which lists them as text.
    form.combo1.name = "Combo1";
    form.combo1.rect = {450, 495, 2850, 315};
    form.combo1.font = {"MS Sans Serif", 8.25, true};
    // The same constant that command1Click refuses, so the start text cannot pass as a plane.
    form.combo1.text = std::string(selection::noPlaneChosen);
    form.label2 = panelLabel("Label2", {810, 1080, 2490, 375}, "Wait, searching...",
                             {"Arial Black", 9.75, true});
    // Hidden until command1Click starts a search.
    form.label2.visible = false;
    form.command1 = button("Command1", {3735, 135, 1050, 645}, "GO");
    form.command2 = button("Command2", {3690, 945, 1095, 645}, "Cancel");
    return form;
}

} // namespace ptl
