// The gallery's right-click menu in the real window, on a real game folder:
// its entries, and restores chosen by clicking them.
#include "gallery/RestoreMenu.h"
#include "app/qt/ProgramWindows.h"
#include "gallery/qt/GalleryWindow.h"
#include "install/GameFolderFixture.h"
#include "support/qt/RecordingDesktop.h"
#include "support/qt/RefusingPrinter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace ptl::test {
namespace {

struct ShownEntry {
    std::string text;
    bool enabled = false;
};

// Two skins for a plane with files of its own; the program folder keeps.
class RestoreMenuGui {
public:
    RestoreMenuGui() : windows(f.state, currentEdition, desktop, printer)
    {
        f.state.programDir = platform::native::textFromPath(f.game / "Paintloupe");
        f.gameFile("P109E01.tpc", "own tpc 01");
        f.gameFile("P109E.3dz", "own 3dz");
        f.gameFile("Load109E.dat", "own load");
        for (const int skin : {37, 5}) {
            const std::string n = std::to_string(skin);
            f.builder.descriptor(
                skin,
                Descriptor::quotedLine("109E", "Skin " + n).withIgnored("a", "b").withLineFeeds());
            f.builder.skinFile(skin, "P109E01.tpc", "tpc 01 of " + n);
            f.builder.skinFile(skin, skin == 5 ? "P109E06.tpc" : "P109E02.tpc",
                               "other tpc of " + n);
        }
        f.state.planeName = "Bf 109E-4";
        f.state.skinNumbers[0] = 37;
        f.state.skinNumberTexts[0] = "37";
        f.state.skinNumbers[1] = 5;
        f.state.skinNumberTexts[1] = "5";
        f.state.skinCount = 2;
    }
    ~RestoreMenuGui()
    {
        windows.unloadGallery();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    GalleryWindow& open()
    {
        windows.loadGallery();
        return *windows.galleryWindow();
    }

    // Right-clicks the widget, reads the menu that opens and clicks the
    // entry `choose` (none: closes the menu with Escape).
    std::vector<ShownEntry> rightClick(QWidget* widget, std::optional<int> choose = std::nullopt)
    {
        std::vector<ShownEntry> shown;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                ADD_FAILURE() << "no menu opened";
                return;
            }
            for (QAction* action : menu->actions()) {
                shown.push_back({action->text().toStdString(), action->isEnabled()});
            }
            if (choose) {
                QAction* action = menu->actions().at(*choose);
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            } else {
                QTest::keyClick(menu, Qt::Key_Escape);
            }
        });
        // The press a mouse's right button makes, as the window system
        // delivers it to the widget under the pointer.
        const QPoint inside = widget->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, inside, widget->mapToGlobal(inside));
        QCoreApplication::sendEvent(widget, &event);
        return shown;
    }

    FolderSnapshot gameFolder() const
    {
        FolderSnapshot files = f.snapshot();
        std::erase_if(files,
                      [](const auto& entry) { return entry.first.starts_with("Paintloupe/Kept"); });
        return files;
    }

    GameFolderFixture f;
    RecordingDesktop desktop;
    RefusingPrinter printer;
    ProgramWindows windows;
};

const std::string original = "Put back the original Bf 109E-4 skin";
const std::string beforeLast = "Put back the skin before the last installation";

TEST(RestoreMenuGui, RightClickOffersTheKeptSetsAndAClickPutsThemBack)
{
    RestoreMenuGui t;
    const FolderSnapshot before = t.gameFolder();
    GalleryWindow& gallery = t.open();
    EXPECT_EQ(gallery.command1(0)->toolTip().toStdString(), loadButtonToolTip);

    // Nothing kept yet: both entries there, neither can be chosen.
    auto shown = t.rightClick(&gallery);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, original);
    EXPECT_FALSE(shown[0].enabled);
    EXPECT_EQ(shown[1].text, beforeLast);
    EXPECT_FALSE(shown[1].enabled);
    EXPECT_EQ(t.gameFolder(), before);

    QTest::mouseClick(gallery.image1(0), Qt::LeftButton);
    QTest::mouseClick(gallery.command1(0), Qt::LeftButton);
    const FolderSnapshot after37 = t.gameFolder();
    ASSERT_NE(after37, before);
    QTest::mouseClick(gallery.image1(1), Qt::LeftButton);
    QTest::mouseClick(gallery.command1(0), Qt::LeftButton);
    ASSERT_TRUE(t.desktop.messages.empty());

    // On a cell: the right button neither selects nor installs.
    shown = t.rightClick(gallery.image1(0), 1);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, original);
    EXPECT_TRUE(shown[0].enabled);
    EXPECT_EQ(shown[1].text, "Undo the installation of skin 5");
    EXPECT_TRUE(shown[1].enabled);
    EXPECT_EQ(t.gameFolder(), after37);
    EXPECT_EQ(t.f.state.selectedSkin, 5);
    EXPECT_TRUE(t.desktop.messages.empty());

    // On a caption: the undo is used up, the original is still there.
    shown = t.rightClick(gallery.label1(3), 0);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[0].enabled);
    EXPECT_EQ(shown[1].text, beforeLast);
    EXPECT_FALSE(shown[1].enabled);
    EXPECT_EQ(t.gameFolder(), before);
    EXPECT_TRUE(t.desktop.messages.empty());
}

TEST(RestoreMenuGui, AFailedRestoreShowsOneBoxAndLeavesTheFolder)
{
    RestoreMenuGui t;
    GalleryWindow& gallery = t.open();
    QTest::mouseClick(gallery.image1(0), Qt::LeftButton);
    QTest::mouseClick(gallery.command1(0), Qt::LeftButton);
    // The player made the game's own file read-only meanwhile: it cannot be
    // replaced, so nothing is.
    t.f.gameFile("P109E01.tpc", "the player's own edit");
    makeReadOnly(t.f.game / "P109E01.tpc");
    const FolderSnapshot before = t.f.snapshot();

    t.rightClick(&gallery, 0);
    EXPECT_EQ(t.f.snapshot(), before);
    ASSERT_EQ(t.desktop.messages.size(), 1u);
    EXPECT_EQ(t.desktop.messages[0].title, "PtL31");
    EXPECT_EQ(t.desktop.messages[0].text,
              "The plane's original skin was not put back.\nP109E01.tpc in the game folder is "
              "read-only.\nThe game folder is as it was before.");
}

} // namespace
} // namespace ptl::test
