// SPDX-License-Identifier: GPL-3.0-or-later
// The gallery's right-click menu in the real window, on a real game folder:
// its entries, and restores chosen by clicking them.
#include "gallery/RestoreMenu.h"
#include "app/qt/ProgramWindows.h"
#include "edition/Editions.h"
#include "gallery/qt/GalleryWindow.h"
#include "install/GameFolderFixture.h"
#include "platform/os/FaultInjection.h"
#include "state/qt/QtDesktop.h"
#include "support/qt/RecordingDesktop.h"
#include "support/qt/RefusingPrinter.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace ptl::test {
namespace {

// A copy of what an entry showed, taken while the menu is open, because the entry itself may be
// gone once the menu closes.
struct ShownEntry {
    std::string text;
    bool enabled = false;
};

// Two skins for a plane with files of its own; the program folder keeps.
class RestoreMenuGui {
public:
    explicit RestoreMenuGui(const EditionProfile& edition = currentEdition)
        : f(edition), windows(f.state, edition, desktop, printer)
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
        // As the selection window left it, in whichever place the edition
        // keeps the chosen plane.
        chosenPlaneCode(windows) = "109E";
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
            if (choose && menu->actions().at(*choose)->isEnabled()) {
                QAction* action = menu->actions().at(*choose);
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            } else {
                // A greyed entry does not close the menu.
                EXPECT_FALSE(choose) << "entry " << *choose << " is greyed";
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

    // Kept copies are the program's own record and not the game's files. They are left out so that
    // a folder put back after an installation can equal one recorded before it.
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
const std::string noUndo = "Undo the latest change";
const std::string noRedo = "Redo the latest undone change";

// The three entries as a right-click shows them; an undo or redo text
// other than the one said while there is none is enabled.
std::vector<ShownEntry> entries(bool originalEnabled, const std::string& undoText,
                                const std::string& redoText = noRedo)
{
    return {{original, originalEnabled},
            {undoText, undoText != noUndo},
            {redoText, redoText != noRedo}};
}

// Comparing two whole menus as vectors needs this for their elements.
bool operator==(const ShownEntry& a, const ShownEntry& b)
{
    return a.text == b.text && a.enabled == b.enabled;
}

// GoogleTest calls this when a comparison fails; without it an entry would be printed as raw
// bytes.
void PrintTo(const ShownEntry& entry, std::ostream* out)
{
    *out << '"' << entry.text << '"' << (entry.enabled ? " enabled" : " disabled");
}

// In both editions: the earlier one, which deletes nothing, keeps and walks
// its history the same way.
void rightClicksOverASequence(const EditionProfile& edition);

TEST(RestoreMenuGui, RightClicksShowTheLatestChangeAndEachChoiceCanBeUndone)
{
    for (const EditionProfile* edition : {&currentEdition, &earlierEdition}) {
        SCOPED_TRACE(edition == &currentEdition ? "current edition" : "earlier edition");
        rightClicksOverASequence(*edition);
    }
}

void rightClicksOverASequence(const EditionProfile& edition)
{
    RestoreMenuGui t(edition);
    const FolderSnapshot before = t.gameFolder();
    GalleryWindow& gallery = t.open();
    EXPECT_EQ(gallery.command1(0)->toolTip().toStdString(), loadButtonToolTip);

    // Nothing kept yet: the entries are there, none can be chosen.
    EXPECT_EQ(t.rightClick(&gallery), entries(false, noUndo));
    EXPECT_EQ(t.gameFolder(), before);

    QTest::mouseClick(gallery.image1(0), Qt::LeftButton);
    QTest::mouseClick(gallery.command1(0), Qt::LeftButton);
    const FolderSnapshot after37 = t.gameFolder();
    ASSERT_NE(after37, before);
    QTest::mouseClick(gallery.image1(1), Qt::LeftButton);
    QTest::mouseClick(gallery.command1(0), Qt::LeftButton);
    const FolderSnapshot after5 = t.gameFolder();
    ASSERT_TRUE(t.desktop.messages.empty());

    // Each step: where the right button is pressed, what the menu shows,
    // the entry clicked (none: Escape) and the game folder afterwards.
    struct Step {
        QWidget* widget;
        std::vector<ShownEntry> shown;
        std::optional<int> choose;
        const FolderSnapshot* then;
    };
    const std::string undo37 = "Undo the installation of skin 37";
    const std::string undoPutBack = "Undo putting back the original Bf 109E-4 skin";
    const std::string redoPutBack = "Redo putting back the original Bf 109E-4 skin";
    const Step steps[] = {
        // On a cell: the right button neither selects nor installs.
        {gallery.image1(0), entries(true, "Undo the installation of skin 5"), 1, &after37},
        {gallery.label1(3), entries(true, undo37, "Redo the installation of skin 5"), 0, &before},
        // A new change ends what could be redone.
        {&gallery, entries(false, undoPutBack), 1, &after37},
        {&gallery, entries(true, undo37, redoPutBack), 2, &before},
        {&gallery, entries(false, undoPutBack), std::nullopt, &before},
        {&gallery, entries(false, undoPutBack), 1, &after37},
        // Undo walks back over the installation too, redo forward again.
        {&gallery, entries(true, undo37, redoPutBack), 1, &before},
        {&gallery, entries(false, noUndo, "Redo the installation of skin 37"), 2, &after37},
        {&gallery, entries(true, undo37, redoPutBack), 2, &before},
    };
    int number = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("right-click " + std::to_string(++number));
        EXPECT_EQ(t.rightClick(step.widget, step.choose), step.shown);
        EXPECT_EQ(t.gameFolder(), *step.then);
        EXPECT_TRUE(t.desktop.messages.empty());
    }
    EXPECT_EQ(t.f.state.selectedSkin, 5);
    (void)after5;
}

// "Load to EAW" where the replaced files cannot be kept: the question, No
// changes nothing, Yes installs.
TEST(RestoreMenuGui, LoadToEawAsksWhenTheReplacedFilesCannotBeKept)
{
    RestoreMenuGui t;
    const FolderSnapshot before = t.f.snapshot();
    GalleryWindow& gallery = t.open();
    platform::ScopedFaults faults;
    faults.arm(platform::FaultPoint::MakeFolder, "Kept", makeFailure(failure::permissionDenied));
    QTest::mouseClick(gallery.image1(0), Qt::LeftButton);
    QTest::mouseClick(gallery.command1(0), Qt::LeftButton);
    ASSERT_EQ(t.desktop.questions.size(), 1u);
    EXPECT_EQ(t.desktop.questions[0].title, "PtL31");
    EXPECT_EQ(
        t.desktop.questions[0].text,
        "The files it replaces cannot be kept in " +
            platform::native::textFromPath((t.f.game / "Paintloupe/Kept/109E").make_preferred()) +
            ": Permission denied.\nInstall skin 37 anyway? The files it replaces could not "
            "be put back afterwards.");
    EXPECT_EQ(t.f.snapshot(), before);
    EXPECT_TRUE(t.desktop.messages.empty());

    t.desktop.answerYes = true;
    QTest::mouseClick(gallery.command1(0), Qt::LeftButton);
    EXPECT_EQ(t.desktop.questions.size(), 2u);
    EXPECT_TRUE(t.desktop.messages.empty());
    EXPECT_EQ(fileBytes(t.f.game / "P109E01.tpc"), "tpc 01 of 37");
    EXPECT_FALSE(std::filesystem::exists(t.f.game / "Paintloupe/Kept"));
    EXPECT_EQ(t.rightClick(&gallery), entries(false, noUndo));
}

// The real question box: No is the default, and Escape answers No too.
TEST(RestoreMenuGui, TheQuestionBoxAnswersNoToReturnAndToEscapeAndYesToItsButton)
{
    struct Case {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        bool yes;
    };
    // Return presses the default button, which is No; of the three answers only the click on Yes
    // gives true.
    const Case cases[] = {
        {"Return", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, false},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, false},
        {"Yes",
         [](QMessageBox& box) { QTest::mouseClick(box.button(QMessageBox::Yes), Qt::LeftButton); },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtDesktop desktop;
        bool shown = false;
        // The call to askYesNo() does not return until the box is answered, so the answer is
        // queued first and given from inside the box's own event loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no question box";
                return;
            }
            shown = true;
            EXPECT_EQ(box->text().toStdString(), "Install anyway?");
            EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
            c.answer(*box);
        });
        EXPECT_EQ(desktop.askYesNo({"Install anyway?", MessageIcon::Warning, "PtL31"}), c.yes);
        // Proves that the answer came from a box on the screen and not from a call that showed
        // none.
        EXPECT_TRUE(shown);
    }
}

TEST(RestoreMenuGui, AFailedRestoreShowsOneBoxAndLeavesTheFolder)
{
    RestoreMenuGui t;
    GalleryWindow& gallery = t.open();
    // An installation comes first, so that there is an original to put back and its entry can be
    // chosen.
    QTest::mouseClick(gallery.image1(0), Qt::LeftButton);
    QTest::mouseClick(gallery.command1(0), Qt::LeftButton);
    // The player made the game's own file read-only meanwhile: it cannot be
    // replaced, so nothing is.
    t.f.gameFile("P109E01.tpc", "the player's own edit");
    makeReadOnly(t.f.game / "P109E01.tpc");
    // Taken after the edit: the failed restore has to leave the player's text and the kept files
    // as they are.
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
