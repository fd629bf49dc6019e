// SPDX-License-Identifier: GPL-3.0-or-later
// One run through both windows in each edition: search, gallery, a failed
// print, an installation, Cancel and GO again.
#include "edition/Editions.h"
#include "selection/qt/SelectionFixture.h"

#include <map>
#include <set>

namespace ptl::test {
namespace {

namespace fs = std::filesystem;

// Makes every print attempt fail the same way, so the number 482 and this text must reappear in
// each row's printBox.
class FailingPrinter final : public WindowPrinter {
public:
    MaybeFailure printWindow(QWidget&) override
    {
        return Failure{482, "The printer is out of paper"};
    }
};

// Lists only the files directly in the game folder and skips subfolders. A set makes the
// comparison independent of directory order, and a missing or an extra file both fail it.
std::set<std::string> gameFileNames(const GameFolder& game)
{
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(game.folder().path())) {
        if (entry.is_regular_file()) {
            names.insert(entry.path().filename().string());
        }
    }
    return names;
}

struct Row {
    const EditionProfile* profile;
    const char* printBox;
    // The complete folder listing, not just the new files. The current edition's row lacks
    // P109E02.tpc and Load190A.dat, so those must be gone, while the earlier edition's row keeps
    // both and must not gain Load109E.dat.
    std::set<std::string> gameFilesAfterInstall;
};

TEST(EditionGallery, PrintFailureInstallationAndReturnToTheSelection)
{
    const Row rows[] = {
        {&currentEdition,
         "PtL - Error 482:\r\nThe printer is out of paper",
         {"eaw.ini", "P109E01.tpc", "P109E.3dz", "Load109E.dat"}},
        // Nothing deleted, and only the .tpc and .3dz groups come.
        {&earlierEdition,
         "Error 482:\r\nThe printer is out of paper",
         {"eaw.ini", "P109E01.tpc", "P109E.3dz", "P109E02.tpc", "Load190A.dat"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.profile->windowCaption));
        GameFolder game;
        game.addSkins(1, 3, "109E");
        // The contents name skin two, so the reads after the installation prove which skin was
        // copied and that the 2_ prefix was dropped.
        game.writeStoreFile("2_P109E01.tpc", "skin two tpc");
        game.writeStoreFile("2_P109E.3dz", "skin two 3dz");
        game.writeStoreFile("2_Load109E.dat", "skin two load");
        // Files already in the game before the installation; whether they survive it is what
        // separates the two editions.
        game.builder().gameFile("P109E02.tpc", "the game's second tpc");
        game.builder().gameFile("Load190A.dat", "another plane's load file");

        Program program(*row.profile, std::make_unique<FailingPrinter>());
        program.load();
        program.chooseWithMouse(planeIndex("Bf 109E-4"));
        program.pressGo();
        GalleryWindow* gallery = program.windows.galleryWindow();
        // Must stop here on null, since the clicks below go through this pointer.
        ASSERT_NE(gallery, nullptr);

        QTest::mouseClick(gallery->command1(gallery::printButton), Qt::LeftButton);
        ASSERT_EQ(program.desktop.messages.size(), 1U);
        EXPECT_EQ(program.desktop.messages[0],
                  (MessageRequest{row.printBox, MessageIcon::Information,
                                  std::string(row.profile->messageTitle)}));

        // Pictures count from 0, so index 1 picks skin 2.
        QTest::mouseClick(gallery->image1(1), Qt::LeftButton);
        QTest::mouseClick(gallery->command1(gallery::loadButton), Qt::LeftButton);
        // The list is never cleared, so the one message is still the print failure.
        EXPECT_EQ(program.desktop.messages.size(), 1U) << "a successful installation says nothing";
        EXPECT_EQ(gameFileNames(game), row.gameFilesAfterInstall);
        EXPECT_EQ(game.folder().read("P109E01.tpc"), "skin two tpc");
        EXPECT_EQ(game.folder().read("P109E.3dz"), "skin two 3dz");

        // Cancel loads a fresh selection window; GO without a new choice
        // searches for the plane chosen before, wherever the edition keeps it.
        QTest::mouseClick(gallery->command1(gallery::cancelButton), Qt::LeftButton);
        ASSERT_NE(program.windows.selectionWindow(), nullptr);
        Program::collectUnloaded();
        program.pressGo();
        ASSERT_NE(program.windows.galleryWindow(), nullptr);
        // All three skins from addSkins match again, which shows that the plane choice outlived
        // the first selection window.
        EXPECT_EQ(program.state.skinCount, 3);
        EXPECT_EQ(program.desktop.messages.size(), 1U);
    }
}

} // namespace
} // namespace ptl::test
