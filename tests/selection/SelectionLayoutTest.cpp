/*
 * Checks the selection window's layout values directly, without building a form: the colours, the
 * nesting of controls, panel and window, and the keyboard order.
 */
#include "selection/SelectionLayout.h"

#include <gtest/gtest.h>

namespace ptl::selection_layout {
namespace {

TEST(SelectionLayout, ColoursDecodeFromBgrNotation)
{
    // Red and blue differ (255 against 128), so reading the channels in the wrong order fails
    // here.
    EXPECT_EQ(windowBackground.red(), 255);
    EXPECT_EQ(windowBackground.green(), 192);
    EXPECT_EQ(windowBackground.blue(), 128);
    EXPECT_EQ(panelBackground.red(), 255);
    EXPECT_EQ(panelBackground.green(), 224);
    EXPECT_EQ(panelBackground.blue(), 192);
}

TEST(SelectionLayout, ControlsLieInsideThePanelAndThePanelInsideTheWindow)
{
    EXPECT_LE(panel.rect.left + panel.rect.width, clientWidth);
    EXPECT_LE(panel.rect.top + panel.rect.height, clientHeight);
    for (const ControlLayout& control : panelControls) {
        SCOPED_TRACE(std::string(control.name));
        EXPECT_GE(control.rect.left, 0);
        EXPECT_GE(control.rect.top, 0);
        // Control rectangles are relative to the panel, so its left and top are not added.
        EXPECT_LE(control.rect.left + control.rect.width, panel.rect.width);
        EXPECT_LE(control.rect.top + control.rect.height, panel.rect.height);
    }
}

TEST(SelectionLayout, KeyboardOrderNamesThreeControlsOfThePanel)
{
    for (std::string_view name : keyboardOrder) {
        bool found = false;
        for (const ControlLayout& control : panelControls) {
            found = found || control.name == name;
        }
        EXPECT_TRUE(found) << name;
    }
    // The loop above accepts any order; these lines fix it.
    EXPECT_EQ(keyboardOrder[0], "Combo1");
    EXPECT_EQ(keyboardOrder[1], "Command1");
    EXPECT_EQ(keyboardOrder[2], "Command2");
}

} // namespace
} // namespace ptl::selection_layout
