// SPDX-License-Identifier: GPL-3.0-or-later
// The selection window's controls where its form puts them: each expected
// rectangle is the form's twips, converted at 15 twips to the pixel.
#include "edition/Editions.h"
#include "selection/qt/SelectionFixture.h"

#include "form/Twips.h"

#include <QFontInfo>
#include <QFrame>

namespace ptl::test {
namespace {

// One control as the form describes it. Left and top count from the panel's corner, not the
// window's, as the panel is the control's parent.
struct ControlCase {
    const char* name;
    int left, top, width, height; // twips
    const char* text;
    double points;
    bool bold;
    bool filledWithPanelColour;
};

const ControlCase controls[] = {
    {"Label1", 495, 135, 2895, 375, "Find skins based on...", 9.75, false, true},
    {"Combo1", 450, 495, 2850, 315, "Base Plane", 8.25, true, false},
    {"Label2", 810, 1080, 2490, 375, "Wait, searching...", 9.75, true, true},
    {"Command1", 3735, 135, 1050, 645, "GO", 9.75, true, false},
    {"Command2", 3690, 945, 1095, 645, "Cancel", 9.75, true, false},
};

// Converts the four values one by one: Label1's 495, 135, 2895, 375 become 33, 9, 193, 25.
QRect pixels(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// For an editable list currentText is the text in its edit field, so "Base Plane" can show without
// being a chosen entry. Other kinds of widget give an empty string.
QString textOf(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        return button->text();
    }
    if (auto* list = qobject_cast<QComboBox*>(widget)) {
        return list->currentText();
    }
    return {};
}

class SelectionGeometry : public ::testing::Test {
protected:
    void SetUp() override { program.load(); }
    GameFolder game;
    Program program{currentEdition};
};

TEST_F(SelectionGeometry, WindowAndPanel)
{
    SelectionWindow* window = program.window();
    EXPECT_EQ(window->size(), QSize(twipsToPixels(5550), twipsToPixels(2205)));
    // 5550 / 15 = 370 and 2205 / 15 = 147. The plain numbers catch an error in twipsToPixels,
    // which would be on both sides of the check above.
    EXPECT_EQ(window->size(), QSize(370, 147));
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(255, 192, 128));

    auto* panel = window->findChild<QFrame*>("SSPanel1");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), window);
    // In pixels 18, 9, 331, 124, measured from the window's corner.
    EXPECT_EQ(panel->geometry(), pixels(270, 135, 4965, 1860));
    EXPECT_TRUE(panel->autoFillBackground());
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(255, 224, 192));
}

TEST_F(SelectionGeometry, EachControlOfThePanel)
{
    auto* panel = program.window()->findChild<QFrame*>("SSPanel1");
    for (const ControlCase& c : controls) {
        SCOPED_TRACE(c.name);
        auto* widget = program.window()->findChild<QWidget*>(c.name);
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget(), panel);
        EXPECT_EQ(widget->geometry(), pixels(c.left, c.top, c.width, c.height));
        EXPECT_EQ(textOf(widget), QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(widget->font().pointSizeF(), c.points);
        // Labels must be bold whatever the table says: Label1 has false there and is still
        // expected to be bold.
        EXPECT_EQ(widget->font().bold(), c.bold || std::string_view(c.name).starts_with("Label"))
            << "Arial Black is a black face";
        if (c.filledWithPanelColour) {
            EXPECT_TRUE(widget->autoFillBackground());
            EXPECT_EQ(widget->palette().color(QPalette::Window), QColor(255, 224, 192));
        }
    }
}

TEST_F(SelectionGeometry, ArialFacesFallBackToLiberationSans)
{
    for (const char* name : {"Label1", "Label2", "Command1", "Command2"}) {
        SCOPED_TRACE(name);
        // QFontInfo tells which font is really used after matching, while font() would just repeat
        // the family asked for. Either family passes, since it depends on the fonts installed.
        const QFontInfo used(program.window()->findChild<QWidget*>(name)->font());
        EXPECT_TRUE(used.family() == "Liberation Sans" || used.family().startsWith("Arial"))
            << used.family().toStdString();
    }
    const QFontInfo label1(program.label2()->font());
    EXPECT_GE(label1.weight(), QFont::Bold);
}

} // namespace
} // namespace ptl::test
