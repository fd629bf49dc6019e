// SPDX-License-Identifier: GPL-3.0-or-later
// The real PtL31 at Qt's scale 2 (QT_SCALE_FACTOR=2) on a 1920 x 1080 screen
// with a window manager (openbox on Xvfb), driven by the keyboard alone. At
// that scale the designed gallery would be 1446 x 1188 pixels with its
// frame, taller than the screen: it is drawn at the largest zoom that fits,
// whole on the screen, its outer top-left at the corner; the selection
// window, which fits, keeps its size and is centred by its outer size.
//
// Qt places windows in logical pixels, two screen pixels each here, while
// openbox's frame is 1 pixel at the sides: an outer edge can then only be
// placed to within the one screen pixel that Qt cannot address.
#include "ProgramOnDesktop.h"
#include "edition/Editions.h"
#include "form/Twips.h"
#include "form/WindowPlacement.h"
#include "selection/SelectionForm.h"
#include "support/TempFolder.h"
#include "support/qt/XDesktop.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace ptl::test {
namespace {

constexpr int scale = 2;
const PixelRect screen{0, 0, 1920, 1080};

void expectWholeOnScreen(const PixelRect& outer)
{
    EXPECT_GE(outer.left, screen.left) << outer;
    EXPECT_GE(outer.top, screen.top) << outer;
    EXPECT_LE(outer.left + outer.width, screen.left + screen.width) << outer;
    EXPECT_LE(outer.top + outer.height, screen.top + screen.height) << outer;
}

void expectGalleryAtTheCorner(const XDesktop& x, const QString& window, const char* when)
{
    SCOPED_TRACE(when);
    const XDesktop::Geometry seen = x.geometry(window);
    ASSERT_TRUE(seen.frame) << "the window manager has not framed the window";
    EXPECT_GT(seen.frame->top, 0) << "no title bar";
    const PixelRect outer = seen.outer();
    expectWholeOnScreen(outer);
    EXPECT_LE(outer.left, 1) << outer;
    EXPECT_LE(outer.top, 1) << outer;
    // The largest zoom that fits: one step (1/100) more would not, and the
    // width shrinks by the same zoom as the height.
    EXPECT_LT(outer.width, scale * twipsToPixels(10850)) << outer;
    EXPECT_GT(outer.width, scale * twipsToPixels(10850) * 85 / 100) << outer;
}

TEST(ScaledScreenEndToEnd, AtScaleTwoTheGalleryIsWholeAtTheCornerAndTheSelectionCentred)
{
#ifndef PTL31_EXECUTABLE
    GTEST_SKIP() << "this build has no PtL31 program";
#else
    if (const std::string missing = desktopToolMissing(); !missing.empty()) {
        GTEST_SKIP() << missing << ": the run needs a real X server and a window manager";
    }
    // Three pages of the fourth plane: the gallery opens on page 2, in its
    // designed four-row layout.
    constexpr int plane = 3;
    TempFolder root;
    const PlaneSkins planes[] = {{plane, 45}};
    const std::filesystem::path programFolder = gameWithSkins(root, planes);

    XDesktop x;
    ASSERT_TRUE(x.start(screen.width, screen.height))
        << "Xvfb with openbox did not start: " << x.failure;
    Child program;
    ASSERT_TRUE(startProgram(program, x, QStringLiteral(PTL31_EXECUTABLE), programFolder,
                             {{QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale)}}));

    const QString title = QStringLiteral("Paintloupe 3.1");
    const std::optional<QString> selection = x.window(title);
    ASSERT_TRUE(selection) << "no selection window";
    QThread::msleep(300);
    {
        SCOPED_TRACE("selection window");
        const XDesktop::Geometry seen = x.geometry(*selection);
        ASSERT_TRUE(seen.frame);
        const SelectionForm layout = designedSelectionForm(currentEdition);
        EXPECT_EQ(seen.client.width, scale * twipsToPixels(layout.clientWidth)) << "it fits";
        EXPECT_EQ(seen.client.height, scale * twipsToPixels(layout.clientHeight));
        const PixelRect outer = seen.outer();
        const PixelRect centred = centredOuter(screen, outer.width, outer.height);
        EXPECT_LE(std::abs(outer.left - centred.left), 1) << outer;
        EXPECT_LE(std::abs(outer.top - centred.top), 1) << outer;
    }

    // The list has the focus: Down chooses the planes one by one, Tab goes
    // to GO, Enter presses it.
    QStringList keys{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")};
    for (int k = 0; k <= plane; ++k) {
        keys << QStringLiteral("Down");
    }
    keys << QStringLiteral("Tab") << QStringLiteral("Return");
    x.xdotool(keys);
    const std::optional<QString> gallery = x.window(title, *selection);
    ASSERT_TRUE(gallery) << "no gallery window";
    expectGalleryAtTheCorner(x, *gallery, "gallery as it appeared");
    QThread::msleep(300);
    expectGalleryAtTheCorner(x, *gallery, "gallery a moment later");
    const int openedWidth = x.geometry(*gallery).client.width;

    // The thumbnails have the focus; Tab to Cancel and to Next Page, Enter:
    // the last page, of one row, at the same zoom and corner.
    x.xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"),
               QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Return")});
    waitFor([&] { return x.geometry(*gallery).client.height < 700; }, 5000);
    expectGalleryAtTheCorner(x, *gallery, "after Next Page");
    EXPECT_LT(x.geometry(*gallery).client.height, 700) << "the last page has one row";
    EXPECT_EQ(x.geometry(*gallery).client.width, openedWidth);
    EXPECT_EQ(program.process.state(), QProcess::Running) << "the program ended";
#endif
}

} // namespace
} // namespace ptl::test
