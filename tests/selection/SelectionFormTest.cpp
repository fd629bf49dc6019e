// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/SelectionForm.h"
#include "edition/Editions.h"

#include <gtest/gtest.h>

#include <vector>

namespace ptl {
namespace {

TEST(SelectionForm, ColoursDecodeFromBgrNotation)
{
    const SelectionForm form = designedSelectionForm(currentEdition);
    EXPECT_EQ(form.background.red(), 255);
    EXPECT_EQ(form.background.green(), 192);
    EXPECT_EQ(form.background.blue(), 128);
    for (const Colour panel :
         {form.sspanel1.background, form.label1.background, form.label2.background}) {
        EXPECT_EQ(panel.red(), 255);
        EXPECT_EQ(panel.green(), 224);
        EXPECT_EQ(panel.blue(), 192);
    }
    // The low byte is red: 0x00C0E0FF splits into C0 (192, blue), E0 (224, green) and FF (255,
    // red), the reverse of fromRgb's argument order.
    EXPECT_EQ(Colour::fromRgb(255, 224, 192), Colour{0x00C0E0FF});
}

// The name is a view, so whatever owns its characters must outlive the pair.
struct NamedRect {
    std::string_view name;
    TwipsRect rect;
};

std::vector<NamedRect> panelControls(const SelectionForm& form)
{
    return {{form.label1.name, form.label1.rect},
            {form.combo1.name, form.combo1.rect},
            {form.label2.name, form.label2.rect},
            {form.command1.name, form.command1.rect},
            {form.command2.name, form.command2.rect}};
}

TEST(SelectionForm, ControlsLieInsideThePanelAndThePanelInsideTheWindow)
{
    const SelectionForm form = designedSelectionForm(currentEdition);
    const TwipsRect panel = form.sspanel1.rect;
    EXPECT_LE(panel.left + panel.width, form.clientWidth);
    EXPECT_LE(panel.top + panel.height, form.clientHeight);
    for (const NamedRect& control : panelControls(form)) {
        SCOPED_TRACE(std::string(control.name));
        EXPECT_GE(control.rect.left, 0);
        EXPECT_GE(control.rect.top, 0);
        // Control positions count from the panel's own corner, so the right edge is compared with
        // panel.width alone, without adding panel.left.
        EXPECT_LE(control.rect.left + control.rect.width, panel.width);
        EXPECT_LE(control.rect.top + control.rect.height, panel.height);
    }
}

TEST(SelectionForm, KeyboardOrderNamesThreeControlsOfThePanel)
{
    const SelectionForm form = designedSelectionForm(currentEdition);
    for (std::string_view name : selection::keyboardOrder) {
        bool found = false;
        for (const NamedRect& control : panelControls(form)) {
            found = found || control.name == name;
        }
        EXPECT_TRUE(found) << name;
    }
    // The loop would accept the names in any order; these lines pin the sequence.
    EXPECT_EQ(selection::keyboardOrder[0], "Combo1");
    EXPECT_EQ(selection::keyboardOrder[1], "Command1");
    EXPECT_EQ(selection::keyboardOrder[2], "Command2");
}

TEST(SelectionForm, DesignedLookBeforeTheLoad)
{
    EXPECT_EQ(designedSelectionForm(currentEdition).caption, "Paintloupe 3.1");
    EXPECT_EQ(designedSelectionForm(earlierEdition).caption, "Paintloupe");
    const SelectionForm form = designedSelectionForm(currentEdition);
    EXPECT_EQ(form.combo1.text, "Base Plane");
    EXPECT_TRUE(form.combo1.entries.empty());
    EXPECT_TRUE(form.label1.visible);
    EXPECT_FALSE(form.label2.visible);
    EXPECT_FALSE(form.busyPointer);
    EXPECT_EQ(form.label1.font, (FontSpec{"Arial Black", 9.75, false}));
    EXPECT_EQ(form.label2.font, (FontSpec{"Arial Black", 9.75, true}));
    EXPECT_EQ(form.combo1.font, (FontSpec{"MS Sans Serif", 8.25, true}));
    EXPECT_EQ(form.command1.font, (FontSpec{"Arial", 9.75, true}));
    EXPECT_EQ(form.command2.font, (FontSpec{"Arial", 9.75, true}));
}

} // namespace
} // namespace ptl
