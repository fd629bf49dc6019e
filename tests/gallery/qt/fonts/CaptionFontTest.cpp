// SPDX-License-Identifier: GPL-3.0-or-later
// The captions on a system whose only fonts are DejaVu (fontconfig set up so
// by this test's CTest entry): no Arial Narrow, no Liberation, no narrow face
// at all, as on a plain Windows. The caption font the program carries takes
// the place of Arial Narrow, and every caption of the demo game, cut to its
// 27 characters, is drawn whole, without an ellipsis.
#include "edition/Editions.h"
#include "gallery/qt/GalleryWidgets.h"
#include "selection/qt/SelectionFixture.h"

#include <QFontDatabase>
#include <QProcess>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

TEST(CaptionFont, EveryDemoCaptionFitsWithOnlyDejaVuFontsInstalled)
{
    const QStringList families = QFontDatabase::families();
    ASSERT_TRUE(families.contains(QStringLiteral("DejaVu Sans"))) << "DejaVu is not installed";
    // Besides DejaVu only the generic names (Sans Serif, Monospace, ...).
    for (const QString& family : families) {
        for (const char* other : {"Narrow", "Arial", "Liberation", "Nimbus", "Helvetica"}) {
            ASSERT_FALSE(family.contains(QLatin1String(other))) << family.toStdString();
        }
    }

    TempFolder root;
    const fs::path gameDir = root.path() / "game";
    QProcess maker;
    maker.start(QStringLiteral(MAKE_DEMO_EXECUTABLE), {QString::fromStdString(gameDir.string())});
    ASSERT_TRUE(maker.waitForFinished(60000));
    ASSERT_EQ(maker.exitCode(), 0) << maker.readAllStandardError().toStdString();
    const fs::path previous = fs::current_path();
    fs::current_path(gameDir / "Paintloupe");

    int captions = 0;
    int cutTo27 = 0;
    int tooWideForDejaVu = 0;
    for (const char* plane : {"Hurricane I", "Spitfire IA/IIA", "Fw 190A-8", "Bf 109E-4"}) {
        SCOPED_TRACE(plane);
        Program program(currentEdition);
        program.load();
        program.chooseWithMouse(planeIndex(plane));
        program.pressGo();
        GalleryWindow* gallery = program.windows.galleryWindow();
        ASSERT_NE(gallery, nullptr);
        CaptionLabel* label = gallery->label1(0);
        EXPECT_EQ(QFontInfo(label->font()).family(), "Liberation Sans Narrow");
        const QFont dejaVu(QStringLiteral("DejaVu Sans"), label->font().pointSize());
        for (int i = 0; i < program.state.skinCount; ++i) {
            const auto index = static_cast<std::size_t>(i);
            QString caption = QString::fromStdString(program.state.skinNumberTexts[index] + " - " +
                                                     program.state.skinNames[index]);
            if (caption.size() >= 27) {
                caption.truncate(27);
                ++cutTo27;
            }
            label->setText(caption);
            EXPECT_EQ(label->drawnText(), caption);
            tooWideForDejaVu +=
                QFontMetrics(dejaVu).horizontalAdvance(caption) > label->textArea().width();
            ++captions;
        }
        program.windows.unloadGallery();
    }
    fs::current_path(previous);
    EXPECT_EQ(captions, 1 + 7 + 45 + 450);
    EXPECT_GT(cutTo27, 0);
    EXPECT_GT(tooWideForDejaVu, 0) << "the test would pass without the carried font";
}

} // namespace
} // namespace ptl::test
