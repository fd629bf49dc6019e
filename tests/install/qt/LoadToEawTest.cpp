// SPDX-License-Identifier: GPL-3.0-or-later
// "Load to EAW" in the real gallery window, on a real game folder: what the
// user sees (message boxes, the button, the frame) and what the folder holds.
#include "../GameFolderFixture.h"
#include "app/qt/ProgramWindows.h"
#include "edition/Editions.h"
#include "gallery/qt/GalleryWindow.h"
#include "platform/os/FaultInjection.h"
#include "support/qt/RecordingDesktop.h"
#include "support/qt/RefusingPrinter.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace ptl::test {
namespace {

// A gallery of one page over a game folder whose store holds skin 37.
class LoadToEaw {
public:
    // The old game files cover only P109E01.tpc and P109E.3dz, while the store also holds
    // P109E02.tpc, so one installation has to replace two files and create a third.
    explicit LoadToEaw(const EditionProfile& profile)
        : f(profile), windows(f.state, profile, desktop, printer)
    {
        f.builder.descriptor(
            37, Descriptor::quotedLine("109E", "Yellow 7").withIgnored("a", "b").withLineFeeds());
        f.storeFile("37_P109E01.tpc", "new tpc 01");
        f.storeFile("37_P109E02.tpc", "new tpc 02");
        f.storeFile("37_P109E.3dz", "new 3dz");
        f.gameFile("P109E01.tpc", "old tpc 01");
        f.gameFile("P109E.3dz", "old 3dz");
        f.state.planeName = "Bf 109E-4";
        windows.selectionWindowPlaneCode = "109E";
        // One search result in slot 0. Number, text and name of a skin share their index, and
        // skinCount says how many slots count, so all four must agree before the gallery is
        // loaded.
        f.state.skinNumbers[0] = 37;
        f.state.skinNumberTexts[0] = "37";
        f.state.skinNames[0] = "Yellow 7";
        f.state.skinCount = 1;
    }
    ~LoadToEaw()
    {
        // Unloading leaves the window to a deferred deletion, and no event loop runs here to carry
        // it out. It is forced in the destructor body, while the state, desktop and printer still
        // exist.
        windows.unloadGallery();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The reference belongs to this one load. After the gallery is unloaded, call open() again for
    // the new window.
    GalleryWindow& open()
    {
        windows.loadGallery();
        return *windows.galleryWindow();
    }
    static void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    // The order of these members matters: windows is built from f.state, desktop and printer, so
    // it must be declared after them, and is then destroyed before them.
    GameFolderFixture f;
    RecordingDesktop desktop;
    RefusingPrinter printer;
    ProgramWindows windows;
};

TEST(LoadToEaw, InstallsSilentlyAndCanInstallAgainAtOnce)
{
    LoadToEaw t(currentEdition);
    // Taken before the installation and then overwritten for the three skin files only, so a stray
    // temporary or undo file left in the folder breaks the comparison as well.
    FolderSnapshot expected = t.f.snapshot();
    GalleryWindow& gallery = t.open();
    // Load stays disabled until a picture has been clicked.
    EXPECT_FALSE(gallery.command1(0)->isEnabled());

    LoadToEaw::click(gallery.image1(0));
    ASSERT_TRUE(gallery.command1(0)->isEnabled());
    LoadToEaw::click(gallery.command1(0));

    expected["P109E01.tpc"] = "new tpc 01";
    expected["P109E02.tpc"] = "new tpc 02";
    expected["P109E.3dz"] = "new 3dz";
    EXPECT_EQ(t.f.snapshot(), expected);
    EXPECT_TRUE(t.desktop.messages.empty());
    EXPECT_TRUE(gallery.command1(0)->isEnabled());
    EXPECT_EQ(t.f.state.selectedSkin, 37);

    // The second run starts without a new choice and finds all three targets present, P109E02.tpc
    // included, so this time nothing is created and everything is replaced.
    LoadToEaw::click(gallery.command1(0));
    EXPECT_EQ(t.f.snapshot(), expected);
    EXPECT_TRUE(t.desktop.messages.empty());
}

TEST(LoadToEaw, TpcFailureShowsOneBoxWithItsCauseAndLeavesTheFolderInBothEditions)
{
    for (const EditionProfile* profile : {&currentEdition, &earlierEdition}) {
        SCOPED_TRACE(std::string(profile->windowCaption));
        LoadToEaw t(*profile);
        t.f.gameFile("P109E02.tpc", "old read-only tpc 02");
        // The read-only target makes the copy of P109E02.tpc fail. If P109E01.tpc was replaced
        // before that, it must be back to its old content for the snapshots to agree.
        makeReadOnly(t.f.game / "P109E02.tpc");
        const FolderSnapshot before = t.f.snapshot();
        GalleryWindow& gallery = t.open();

        LoadToEaw::click(gallery.image1(0));
        LoadToEaw::click(gallery.command1(0));

        EXPECT_EQ(t.f.snapshot(), before);
        ASSERT_EQ(t.desktop.messages.size(), 1u);
        EXPECT_EQ(t.desktop.messages[0].title, std::string(profile->messageTitle));
        EXPECT_NE(t.desktop.messages[0].text.find("P109E02.tpc"), std::string::npos)
            << t.desktop.messages[0].text;
        // The choice survives the failure, so the user can try again without clicking the picture
        // once more.
        EXPECT_TRUE(gallery.command1(0)->isEnabled());
    }
}

TEST(LoadToEaw, CopiesPassedOverAreListedInOneBoxAfterTheInstallation)
{
    LoadToEaw t(currentEdition);
    t.f.storeFile("37_P109E_B.3dz", "new 3dz b");
    // A store file that cannot be read: its copy is passed over, and the old
    // P109E.3dz goes as the deletions would have taken it.
    platform::ScopedFaults faults;
    faults.arm(platform::FaultPoint::OpenForRead, "37_P109E.3dz",
               makeFailure(failure::permissionDenied));
    GalleryWindow& gallery = t.open();

    LoadToEaw::click(gallery.image1(0));
    LoadToEaw::click(gallery.command1(0));

    EXPECT_EQ(fileBytes(t.f.game / "P109E01.tpc"), "new tpc 01");
    EXPECT_EQ(fileBytes(t.f.game / "P109E_B.3dz"), "new 3dz b");
    EXPECT_FALSE(std::filesystem::exists(t.f.game / "P109E.3dz"));
    ASSERT_EQ(t.desktop.messages.size(), 1u);
    EXPECT_EQ(t.desktop.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(t.desktop.messages[0].title, "PtL31");
    EXPECT_NE(t.desktop.messages[0].text.find("P109E.3dz"), std::string::npos)
        << t.desktop.messages[0].text;
}

TEST(LoadToEaw, NoSkinCellIsFramedButInstallsNothingAndSaysSoInBothEditions)
{
    for (const EditionProfile* profile : {&currentEdition, &earlierEdition}) {
        SCOPED_TRACE(profile->messageTitle);
        LoadToEaw t(*profile);
        const FolderSnapshot before = t.f.snapshot();
        GalleryWindow& gallery = t.open();

        // Skin 37 first, then the "No Skin" cell beside it: the later click counts.
        LoadToEaw::click(gallery.image1(0));
        LoadToEaw::click(gallery.image1(2));
        EXPECT_TRUE(gallery.command1(0)->isEnabled());
        EXPECT_TRUE(gallery.shape1()->isVisible());
        LoadToEaw::click(gallery.command1(0));

        // Zero means no skin here; the 37 from the first click must not survive the second.
        EXPECT_EQ(t.f.state.selectedSkin, 0);
        EXPECT_EQ(t.f.snapshot(), before);
        ASSERT_EQ(t.desktop.messages.size(), 1u);
        EXPECT_EQ(t.desktop.messages[0],
                  (MessageRequest{"No skin is chosen.\nClick the picture of a skin first.",
                                  MessageIcon::Information, std::string(profile->messageTitle)}));
        // The frame and the button stay: a click on a skin and Load go on as usual.
        EXPECT_TRUE(gallery.shape1()->isVisible());
        EXPECT_TRUE(gallery.command1(0)->isEnabled());
    }
}

TEST(LoadToEaw, SeveralPagesThenCancelAndOnePageInOneRun)
{
    LoadToEaw t(currentEdition);
    Module1& state = t.f.state;
    // Overwrites slot 0 too, so skin 37 of the constructor is gone. Entry i has number 100 + i.
    for (int i = 0; i < 45; ++i) {
        state.skinNumbers[i] = 100 + i;
        state.skinNumberTexts[i] = std::to_string(100 + i);
        state.skinNames[i] = "Skin " + std::to_string(i);
    }
    state.skinCount = 45;

    // Three pages open on the next-to-last one: entries 20..39.
    GalleryWindow& several = t.open();
    ASSERT_EQ(state.pageStart.value(), 20);
    // Cell 3 of the page that starts at 20 is entry 23, so its skin number is 123.
    LoadToEaw::click(several.image1(3));
    EXPECT_EQ(state.selectedSkin, 123);

    LoadToEaw::click(several.command1(1)); // Cancel
    // Carries out the deferred deletion of the cancelled gallery before another one is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    t.windows.unloadSelectionWindow();

    // A new result of five skins fits one page; pageStart still says 20.
    for (int i = 0; i < 5; ++i) {
        // Only the texts change; skinNumbers still holds 100 and up. The choice below can
        // therefore be 40 only if it is read from the text of entry 3, as the number would give
        // 103 and a leftover page offset would give 123.
        state.skinNumberTexts[i] = std::to_string(37 + i);
    }
    state.skinCount = 5;
    GalleryWindow& one = t.open();
    // The choice made in the first gallery does not enable the button of the next one.
    EXPECT_FALSE(one.command1(0)->isEnabled());
    EXPECT_EQ(state.pageStart.value(), 20);
    LoadToEaw::click(one.image1(3));
    EXPECT_EQ(state.selectedSkin, 40);
}

} // namespace
} // namespace ptl::test
