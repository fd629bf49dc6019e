// SPDX-License-Identifier: GPL-3.0-or-later
// The real PtL31 program on a real X desktop (Xvfb with openbox), driven by
// real input events (xdotool): choose a plane, GO, click a thumbnail, "Load
// to EAW", the right-click menu, then look at the game folder. Skipped, with
// the reason, where a tool is missing.
#include "../FolderDigest.h"
#include "edition/Editions.h"
#include "form/Twips.h"
#include "gallery/GalleryForm.h"
#include "gallery/GalleryPages.h"
#include "selection/BasePlaneTable.h"
#include "selection/SelectionForm.h"
#include "support/GameFolderBuilder.h"
#include "support/TempFolder.h"
#include "support/qt/XDesktop.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <sys/types.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iostream>
#include <optional>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

[[maybe_unused]] QString qs(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

// The real program started in the game's program folder on this X server.
void startProgram(Child& program, const XDesktop& x, const fs::path& programFolder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), x.display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.process.setProcessEnvironment(environment);
    program.process.setWorkingDirectory(qs(programFolder));
    program.process.start(QStringLiteral(PTL31_EXECUTABLE), {});
}

// Chooses the Bf 109E-4 by keyboard, GO, clicks the only thumbnail and
// "Load to EAW", as a user would.
void installTheOnlySkin(const XDesktop& x, bool settle = true)
{
    const auto selection = x.window(QStringLiteral("Paintloupe 3.1"));
    ASSERT_TRUE(selection) << "no selection window";
    const SelectionForm layout = designedSelectionForm(currentEdition);
    const auto plane = std::find_if(basePlaneTable.begin(), basePlaneTable.end(),
                                    [](const BasePlane& p) { return p.code == "109E"; });
    ASSERT_NE(plane, basePlaneTable.end());
    // The plane list takes the focus with a click, and each Down key
    // chooses the next plane, the first Down the first one.
    x.click(*selection, layout.sspanel1.rect.left + layout.combo1.rect.left + 300,
            layout.sspanel1.rect.top + layout.combo1.rect.top + layout.combo1.rect.height / 2);
    for (auto i = basePlaneTable.begin(); i <= plane; ++i) {
        x.key(QStringLiteral("Down"));
    }
    x.click(*selection,
            layout.sspanel1.rect.left + layout.command1.rect.left + layout.command1.rect.width / 2,
            layout.sspanel1.rect.top + layout.command1.rect.top + layout.command1.rect.height / 2);

    // The gallery: one skin, so one row, and the buttons under it.
    const auto galleryWindow = x.window(QStringLiteral("Paintloupe 3.1"), *selection);
    ASSERT_TRUE(galleryWindow) << "no gallery window";
    GalleryForm form = designedGalleryForm(currentEdition);
    shortLayout(form, 1);
    const TwipsRect cell = form.image[0].rect;
    const TwipsRect load = form.command1[gallery::loadButton].rect;
    x.click(*galleryWindow, cell.left + cell.width / 2, cell.top + cell.height / 2);
    if (settle) {
        x.click(*galleryWindow, load.left + load.width / 2, load.top + load.height / 2);
    } else {
        x.xdotool(XDesktop::clickAt(*galleryWindow, load.left + load.width / 2,
                                    load.top + load.height / 2));
    }
}

// A generated game: one skin of the Bf 109E-4 (its files are the test's),
// the game's own files of that plane, and a Load file of another plane.
struct OneSkinGame {
    OneSkinGame()
    {
        builder.gameFile("eaw.ini", "[eaw]\n");
        builder.descriptor(
            12, Descriptor::quotedLine("109E", "Yellow 7").withIgnored("x", "y").withLineFeeds());
        QImage picture(120, 90, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.save(qs(builder.picture(12, "")), "JPG");
        builder.gameFile("P109E01.tpc", "stock texture 01");
        builder.gameFile("P109E03.tpc", "stock texture 03");
        builder.gameFile("Load190A.dat", "load of the Fw 190");
        builder.gameFile("P190A01.tpc", "Fw 190 texture");
    }

    TempFolder root;
    GameFolderBuilder builder{root, "EAW"};
    fs::path game = builder.game();
    fs::path programFolder = builder.gameFolder("Paintloupe");
};

TEST(InstallEndToEnd, RealProgramInstallsTheClickedSkinAndARightClickPutsTheOriginalBack)
{
#ifndef PTL31_EXECUTABLE
    GTEST_SKIP() << "this build has no PtL31 program";
#else
    if (const std::string missing = desktopToolMissing(); !missing.empty()) {
        GTEST_SKIP() << missing << ": the end-to-end run needs a real X server and input events";
    }
    const OneSkinGame made;
    made.builder.skinFile(12, "P109E01.tpc", "skin 12 texture 01");
    made.builder.skinFile(12, "P109E02.tpc", "skin 12 texture 02");
    made.builder.skinFile(12, "P109E.3dz", "skin 12 model");
    made.builder.skinFile(12, "Load109E.dat", "skin 12 load");
    const fs::path& game = made.game;
    FolderSnapshot expected = snapshotOf(game);
    const FolderSnapshot before = expected;

    XDesktop x;
    ASSERT_TRUE(x.start()) << "Xvfb with openbox did not start: " << x.failure;
    Child program;
    startProgram(program, x, made.programFolder);
    ASSERT_TRUE(program.process.waitForStarted(10000));
    installTheOnlySkin(x);

    for (const char* gone : {"P109E03.tpc", "Load190A.dat"}) {
        expected.erase(gone);
    }
    expected["P109E01.tpc"] = "skin 12 texture 01";
    expected["P109E02.tpc"] = "skin 12 texture 02";
    expected["P109E.3dz"] = "skin 12 model";
    expected["Load109E.dat"] = "skin 12 load";
    // What it replaced is kept in the program's folder.
    const auto gameFiles = [&] {
        FolderSnapshot files = snapshotOf(game);
        std::erase_if(files,
                      [](const auto& entry) { return entry.first.starts_with("Paintloupe/Kept"); });
        return files;
    };
    waitFor([&] { return gameFiles() == expected; }, 10000);
    EXPECT_EQ(gameFiles(), expected);
    EXPECT_EQ(fileBytes(game / "Paintloupe/Kept/109E/original/P109E03.tpc"), "stock texture 03");
    EXPECT_EQ(program.process.state(), QProcess::Running) << "the program ended";

    // Right-clicks on the gallery, each followed by a click on an entry
    // just below the pointer: the first, "Put back the original Bf 109E-4
    // skin", the second, which walks the plane's history back one step, or
    // the third, which walks it forward again.
    const auto gallery = x.window(QStringLiteral("Paintloupe 3.1"));
    ASSERT_TRUE(gallery);
    const auto chooseEntry = [&](int entry) {
        QStringList rightClick = XDesktop::clickAt(*gallery, 300, 300);
        rightClick.back() = QStringLiteral("3");
        x.xdotool(rightClick);
        QThread::msleep(700);
        x.xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("30"),
                   QString::number(10 + 22 * entry), QStringLiteral("click"), QStringLiteral("1")});
    };
    // The Fw 190A-8's Load file, which the installation deleted, is that
    // plane's: it comes back with the Fw 190A-8's own original.
    FolderSnapshot original = before;
    original.erase("Load190A.dat");
    chooseEntry(0);
    waitFor([&] { return gameFiles() == original; }, 10000);
    EXPECT_EQ(gameFiles(), original) << "the original skin is not back";
    EXPECT_EQ(fileBytes(game / "Paintloupe/Kept/190A/original/Load190A.dat"), "load of the Fw 190");

    // The original is in place: its entry is disabled, a click on it does
    // nothing and leaves the menu open for Escape.
    chooseEntry(0);
    QThread::msleep(1000);
    EXPECT_EQ(gameFiles(), original) << "a disabled entry acted";
    x.key(QStringLiteral("Escape"));
    QThread::msleep(300);

    // "Undo putting back the original Bf 109E-4 skin": skin 12 is back.
    chooseEntry(1);
    waitFor([&] { return gameFiles() == expected; }, 10000);
    EXPECT_EQ(gameFiles(), expected) << "putting back was not undone";

    // Undo walks one step further back: "Undo the installation of skin 12"
    // gives the plane's own files again; "Redo the installation of skin 12"
    // brings skin 12 back.
    chooseEntry(1);
    waitFor([&] { return gameFiles() == original; }, 10000);
    EXPECT_EQ(gameFiles(), original) << "the installation was not undone";
    chooseEntry(2);
    waitFor([&] { return gameFiles() == expected; }, 10000);
    EXPECT_EQ(gameFiles(), expected) << "the installation was not redone";
    EXPECT_EQ(program.process.state(), QProcess::Running) << "the program ended";
#endif
}

// The real program is killed (SIGKILL) while it copies a large file; started
// again, it puts the game folder back before it shows its one box.
TEST(InstallEndToEnd, RealProgramKilledMidCopyPutsTheGameFolderBackAtItsNextStart)
{
#if !defined(PTL31_EXECUTABLE) || defined(_WIN32)
    GTEST_SKIP() << "this build has no PtL31 program to kill";
#else
    if (const std::string missing = desktopToolMissing(); !missing.empty()) {
        GTEST_SKIP() << missing << ": the end-to-end run needs a real X server and input events";
    }
    const OneSkinGame made;
    constexpr std::size_t megabytes = 400;
    writeLarge(made.builder.skinFile(12, "P109E01.tpc", ""), megabytes, 'a');
    writeLarge(made.builder.skinFile(12, "P109E02.tpc", ""), megabytes, 'b');
    made.builder.skinFile(12, "P109E.3dz", "skin 12 model");
    const fs::path& game = made.game;
    const auto before = digestOf(game);

    XDesktop x;
    ASSERT_TRUE(x.start()) << "Xvfb with openbox did not start: " << x.failure;
    {
        Child program;
        startProgram(program, x, made.programFolder);
        ASSERT_TRUE(program.process.waitForStarted(10000));
        installTheOnlySkin(x, false);
        // Killed as soon as a temporary file of a copy has content.
        const fs::path keeping = game / ".paintloupe-undo";
        std::uintmax_t written = 0;
        QElapsedTimer timer;
        timer.start();
        bool copying = false;
        while (!copying && timer.elapsed() < 20000) {
            std::error_code error;
            for (const auto& entry : fs::directory_iterator(keeping, error)) {
                if (entry.path().extension() == ".tmp") {
                    written = entry.file_size(error);
                    copying = !error;
                }
            }
            if (!copying) {
                QThread::usleep(200);
            }
        }
        ::kill(static_cast<pid_t>(program.process.processId()), SIGKILL);
        program.process.waitForFinished(5000);
        ASSERT_TRUE(copying) << "no copy was seen under way";
        // Killed between the start of a copy and its rename into place.
        bool temporaryLeft = false;
        for (const auto& entry : fs::directory_iterator(keeping)) {
            temporaryLeft = temporaryLeft || entry.path().extension() == ".tmp";
        }
        EXPECT_TRUE(temporaryLeft) << "the copy was in place before the kill";
        std::cout << "[ killed ] a copy had written " << (written >> 20) << " of " << megabytes
                  << " MiB when it was seen\n";
        // Each file the copies replace is there, old or new, never missing.
        const auto atTheKill = digestOf(game);
        ASSERT_TRUE(atTheKill.contains("P109E01.tpc"));
        EXPECT_TRUE(atTheKill.at("P109E01.tpc") == before.at("P109E01.tpc") ||
                    atTheKill.at("P109E01.tpc").starts_with(std::to_string(megabytes << 20)));
        EXPECT_NE(atTheKill, before);
    }

    Child again;
    startProgram(again, x, made.programFolder);
    ASSERT_TRUE(again.process.waitForStarted(10000));
    const auto box = x.window(QStringLiteral("PtL31"));
    ASSERT_TRUE(box) << "no recovery box";
    EXPECT_EQ(digestOf(game), before);
    x.xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), *box});
    x.key(QStringLiteral("Return"));
    EXPECT_TRUE(waitFor([&] { return !x.window(QStringLiteral("PtL31"), {}, 500); }, 10000))
        << "the box stayed";
    EXPECT_TRUE(x.window(QStringLiteral("Paintloupe 3.1")));
    EXPECT_EQ(digestOf(game), before);
    EXPECT_EQ(again.process.state(), QProcess::Running) << "the program ended";
#endif
}

} // namespace
} // namespace ptl::test
