// SPDX-License-Identifier: GPL-3.0-or-later
// Both windows of the real PtL31 on a desktop with a window manager
// (openbox on Xvfb), which frames them with a title bar and borders: the
// selection window centred by its outer size, the gallery's outer top-left
// at the screen's corner with the outer size the program sets, at every
// opening of one run and after Next Page shrinks it to the last page. Each
// window is measured as soon as it is visible and again a little later,
// and every move of a window manager's frame is recorded (xev on the root
// window): no frame may move while it is on screen, so a window placed late
// would be caught however briefly it stood elsewhere.
#include "ProgramOnDesktop.h"
#include "edition/Editions.h"
#include "form/Twips.h"
#include "form/WindowPlacement.h"
#include "gallery/GalleryForm.h"
#include "gallery/GalleryPages.h"
#include "selection/SelectionForm.h"
#include "support/TempFolder.h"
#include "support/qt/XDesktop.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPoint>

#include <map>
#include <string>
#include <vector>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;
const SelectionForm layout = designedSelectionForm(currentEdition);

const PixelRect screen{0, 0, 1280, 1024};

// The gallery's outer height for a result of this many skins.
int galleryOuterHeight(int skins)
{
    if (skins > gallery::cellCount) {
        return gallery::designOuterHeight; // several pages: the designed height
    }
    GalleryForm form = designedGalleryForm(currentEdition);
    shortLayout(form, skins);
    return form.height;
}

void expectSelectionCentred(const XDesktop& x, const QString& window, const char* when)
{
    SCOPED_TRACE(when);
    const XDesktop::Geometry seen = x.geometry(window);
    ASSERT_TRUE(seen.frame) << "the window manager has not framed the window";
    EXPECT_GT(seen.frame->top, 0) << "no title bar";
    EXPECT_EQ(seen.client.width, twipsToPixels(layout.clientWidth));
    EXPECT_EQ(seen.client.height, twipsToPixels(layout.clientHeight));
    const PixelRect outer = seen.outer();
    EXPECT_EQ(outer, centredOuter(screen, outer.width, outer.height));
}

void expectGalleryAtTheCorner(const XDesktop& x, const QString& window, int skins, const char* when)
{
    SCOPED_TRACE(when);
    const XDesktop::Geometry seen = x.geometry(window);
    ASSERT_TRUE(seen.frame) << "the window manager has not framed the window";
    EXPECT_GT(seen.frame->top, 0) << "no title bar";
    EXPECT_EQ(seen.outer(), (PixelRect{0, 0, twipsToPixels(gallery::designOuterWidth),
                                       twipsToPixels(galleryOuterHeight(skins))}));
}

// The moves of top-level windows (the frames) while they were mapped, from
// xev's report of the root window's substructure events.
std::vector<std::string> movesWhileVisible(const QString& report)
{
    std::vector<std::string> moves;
    std::map<QString, QPoint> position;
    std::map<QString, QPoint> mappedAt;
    const QRegularExpression configured(
        QStringLiteral("window (0x[0-9a-f]+), \\((-?\\d+),(-?\\d+)\\), width"));
    const QRegularExpression window(QStringLiteral("event 0x[0-9a-f]+, window (0x[0-9a-f]+)"));
    for (const QString& block : report.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts)) {
        const QString event = block.trimmed().section(QLatin1Char(' '), 0, 0);
        if (event == QLatin1String("ConfigureNotify")) {
            const QRegularExpressionMatch m = configured.match(block);
            if (!m.hasMatch()) {
                continue;
            }
            const QPoint at(m.captured(2).toInt(), m.captured(3).toInt());
            position[m.captured(1)] = at;
            const auto shown = mappedAt.find(m.captured(1));
            if (shown != mappedAt.end() && shown->second != at) {
                moves.push_back(m.captured(1).toStdString() + " moved on screen from " +
                                std::to_string(shown->second.x()) + "," +
                                std::to_string(shown->second.y()) + " to " +
                                std::to_string(at.x()) + "," + std::to_string(at.y()));
            }
        } else if (event == QLatin1String("MapNotify") || event == QLatin1String("UnmapNotify")) {
            const QRegularExpressionMatch m = window.match(block);
            if (!m.hasMatch() || block.contains(QLatin1String("override YES"))) {
                continue;
            }
            if (event == QLatin1String("MapNotify")) {
                mappedAt[m.captured(1)] = position[m.captured(1)];
            } else {
                mappedAt.erase(m.captured(1));
            }
        }
    }
    return moves;
}

// The openings are split over several runs of the program, each a test of
// its own on a desktop of its own, so that CTest runs them side by side:
// every run opens each plane twice, after the other planes' galleries.
constexpr int programRuns = 5;
constexpr int openingsPerRun = 2;

class WindowGeometryEndToEnd : public testing::TestWithParam<int> {};

TEST_P(WindowGeometryEndToEnd, BothWindowsArePlacedByTheirOuterSizeAtEveryOpening)
{
#ifndef PTL31_EXECUTABLE
    GTEST_SKIP() << "this build has no PtL31 program";
#else
    if (const std::string missing = desktopToolMissing(); !missing.empty()) {
        GTEST_SKIP() << missing << ": the run needs a real X server and a window manager";
    }
    // Six planes, the first six of the list, with results of one page of
    // one, two and four rows and of two and three pages, and one of more
    // than 400 skins, whose gallery is made ready while the box about them
    // is on screen.
    const PlaneSkins planes[] = {{0, 1}, {1, 6}, {2, 20}, {3, 21}, {4, 41}, {5, 401}};
    TempFolder root;
    const fs::path programFolder = gameWithSkins(root, planes);

    XDesktop x;
    ASSERT_TRUE(x.start()) << "Xvfb with openbox did not start: " << x.failure;
    // Into a file: a pipe that nobody reads during the run would fill up.
    const fs::path eventsFile = root.path() / "frame-events.txt";
    Child events;
    events.process.setProcessEnvironment(x.environment());
    events.process.setStandardOutputFile(QString::fromStdString(eventsFile.string()));
    events.process.start(QStringLiteral("xev"), {QStringLiteral("-root"), QStringLiteral("-event"),
                                                 QStringLiteral("substructure")});
    ASSERT_TRUE(events.process.waitForStarted(10000));
    Child program;
    ASSERT_TRUE(startProgram(program, x, QStringLiteral(PTL31_EXECUTABLE), programFolder));

    const QString title = QStringLiteral("Paintloupe 3.1");
    std::optional<QString> selection = x.window(title);
    ASSERT_TRUE(selection) << "no selection window";
    const int comboLeft = layout.sspanel1.rect.left + layout.combo1.rect.left + 300;
    const int comboTop =
        layout.sspanel1.rect.top + layout.combo1.rect.top + layout.combo1.rect.height / 2;
    const int goLeft =
        layout.sspanel1.rect.left + layout.command1.rect.left + layout.command1.rect.width / 2;
    const int goTop =
        layout.sspanel1.rect.top + layout.command1.rect.top + layout.command1.rect.height / 2;
    const TwipsRect cancel =
        designedGalleryForm(currentEdition).command1[gallery::cancelButton].rect;
    const TwipsRect next = designedGalleryForm(currentEdition).command1[gallery::nextButton].rect;
    // The buttons stand 850 twips above the window's outer bottom.
    const auto cancelTop = [&](int skins) {
        return galleryOuterHeight(skins) - gallery::buttonDistanceFromBottom;
    };

    constexpr int openings = openingsPerRun;
    for (int round = 1; round <= openings; ++round) {
        for (const PlaneSkins& plane : planes) {
            SCOPED_TRACE("program run " + std::to_string(GetParam()) + ", opening " +
                         std::to_string(round) + " with " + std::to_string(plane.skins) + " skins");
            expectSelectionCentred(x, *selection, "selection window as it appeared");
            // The list takes the focus with a click; each Down chooses the
            // next plane, the first Down the first one. Then GO.
            QStringList input = XDesktop::clickAt(*selection, comboLeft, comboTop);
            input << QStringLiteral("key") << QStringLiteral("--delay") << QStringLiteral("20");
            for (int k = 0; k <= plane.index; ++k) {
                input << QStringLiteral("Down");
            }
            input << XDesktop::clickAt(*selection, goLeft, goTop);
            x.xdotool(input);
            if (plane.skins > currentEdition.warnAboveSkinCount) {
                const std::optional<QString> box = x.window(QStringLiteral("PtL31"));
                ASSERT_TRUE(box) << "no box about the many skins";
                x.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), *box});
                x.key(QStringLiteral("Return"));
            }

            const std::optional<QString> galleryWindow = x.window(title, *selection);
            ASSERT_TRUE(galleryWindow) << "no gallery window";
            expectGalleryAtTheCorner(x, *galleryWindow, plane.skins, "gallery as it appeared");
            QThread::msleep(300);
            expectGalleryAtTheCorner(x, *galleryWindow, plane.skins, "gallery a moment later");
            int skinsShown = plane.skins;
            if (plane.skins > gallery::cellCount) {
                // Next Page to the last page, of one skin: the window keeps
                // its corner and takes the short layout's outer height.
                x.xdotool(XDesktop::clickAt(*galleryWindow, next.left + next.width / 2,
                                            cancelTop(plane.skins) + next.height / 2));
                skinsShown = (plane.skins - 1) % gallery::cellCount + 1;
                waitFor(
                    [&] {
                        return x.geometry(*galleryWindow).client.height <
                               twipsToPixels(gallery::designOuterHeight) - 30;
                    },
                    5000);
                expectGalleryAtTheCorner(x, *galleryWindow, skinsShown, "after Next Page");
            }

            x.xdotool(XDesktop::clickAt(*galleryWindow, cancel.left + cancel.width / 2,
                                        cancelTop(skinsShown) + cancel.height / 2));
            selection = x.window(title, *galleryWindow);
            ASSERT_TRUE(selection) << "no selection window after Cancel";
            QThread::msleep(300);
            expectSelectionCentred(x, *selection, "selection window a moment later");
        }
    }
    EXPECT_EQ(program.process.state(), QProcess::Running) << "the program ended";

    QThread::msleep(200);
    events.process.terminate();
    events.process.waitForFinished(5000);
    QFile report(QString::fromStdString(eventsFile.string()));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString recorded = QString::fromLocal8Bit(report.readAll());
    // Two windows mapped at each opening of each plane.
    EXPECT_GE(recorded.count(QStringLiteral("MapNotify")), 2 * openings * 5);
    EXPECT_EQ(movesWhileVisible(recorded), std::vector<std::string>{});
#endif
}

INSTANTIATE_TEST_SUITE_P(ProgramRun, WindowGeometryEndToEnd, testing::Range(1, programRuns + 1),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param);
                         });

} // namespace
} // namespace ptl::test
