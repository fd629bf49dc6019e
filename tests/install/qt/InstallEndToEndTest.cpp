// The real PtL31 program on a real X desktop (Xvfb with openbox), driven by
// real input events (xdotool): choose a plane, GO, click a thumbnail, "Load
// to EAW", then look at the game folder. Skipped, with the reason, where a
// tool is missing.
#include "../FolderSnapshot.h"
#include "gallery/GalleryForm.h"
#include "gallery/GalleryPages.h"
#include "platform/Twips.h"
#include "selection/BasePlaneTable.h"
#include "selection/SelectionForm.h"
#include "support/TempFolder.h"
#include "support/qt/XDesktop.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

[[maybe_unused]] QString qs(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

TEST(InstallEndToEnd, RealProgramInstallsTheClickedSkinIntoTheGameFolder)
{
#ifndef PTL31_EXECUTABLE
    GTEST_SKIP() << "this build has no PtL31 program";
#else
    if (const std::string missing = desktopToolMissing(); !missing.empty()) {
        GTEST_SKIP() << missing << ": the end-to-end run needs a real X server and input events";
    }

    // A generated game: one skin of the Bf 109E-4 with its files, the game's
    // own files of that plane, and a Load file of another plane.
    TempFolder root;
    root.write("EAW/eaw.ini", "[eaw]\n");
    root.write("EAW/Addons/Flugzeuge/12.dat",
               "\"x\",\"y\",\"Plane:    109E\",\"Name: Yellow 7\"\n");
    root.write("EAW/Addons/Flugzeuge/12_P109E01.tpc", "skin 12 texture 01");
    root.write("EAW/Addons/Flugzeuge/12_P109E02.tpc", "skin 12 texture 02");
    root.write("EAW/Addons/Flugzeuge/12_P109E.3dz", "skin 12 model");
    root.write("EAW/Addons/Flugzeuge/12_Load109E.dat", "skin 12 load");
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(qs(root.path() / "EAW/Addons/Flugzeuge/12.jpg"), "JPG"));
    root.write("EAW/P109E01.tpc", "stock texture 01");
    root.write("EAW/P109E03.tpc", "stock texture 03");
    root.write("EAW/Load190A.dat", "load of the Fw 190");
    root.write("EAW/P190A01.tpc", "Fw 190 texture");
    const fs::path programFolder = root.makeFolder("EAW/Paintloupe");
    const fs::path game = root.path() / "EAW";
    FolderSnapshot expected = snapshotOf(game);

    XDesktop x;
    ASSERT_TRUE(x.start()) << "Xvfb with openbox did not start";
    Child program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), x.display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.process.setProcessEnvironment(environment);
    program.process.setWorkingDirectory(qs(programFolder));
    program.process.start(QStringLiteral(PTL31_EXECUTABLE), {});
    ASSERT_TRUE(program.process.waitForStarted(10000));

    // The selection window: the plane list takes the focus with a click, and
    // each Down key chooses the next plane, the first Down the first one.
    const auto selection = x.window(QStringLiteral("Paintloupe 3.1"));
    ASSERT_TRUE(selection) << "no selection window";
    const SelectionForm layout = designedSelectionForm(currentEdition);
    const auto plane = std::find_if(basePlaneTable.begin(), basePlaneTable.end(),
                                    [](const BasePlane& p) { return p.code == "109E"; });
    ASSERT_NE(plane, basePlaneTable.end());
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
    x.click(*galleryWindow, load.left + load.width / 2, load.top + load.height / 2);

    for (const char* gone : {"P109E03.tpc", "Load190A.dat"}) {
        expected.erase(gone);
    }
    expected["P109E01.tpc"] = "skin 12 texture 01";
    expected["P109E02.tpc"] = "skin 12 texture 02";
    expected["P109E.3dz"] = "skin 12 model";
    expected["Load109E.dat"] = "skin 12 load";
    waitFor([&] { return snapshotOf(game) == expected; }, 10000);
    EXPECT_EQ(snapshotOf(game), expected);
    EXPECT_EQ(program.process.state(), QProcess::Running) << "the program ended";
#endif
}

} // namespace
} // namespace ptl::test
