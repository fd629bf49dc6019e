// SPDX-License-Identifier: GPL-3.0-or-later
#include "gallery/GalleryHandlers.h"

#include "gallery/GalleryPages.h"
#include "install/SkinRestore.h"
#include "install/SkinSelection.h"
#include "install/VirtualStoreCopies.h"
#include "platform/os/TodayDate.h"

#include <string>

namespace ptl::gallery {

namespace {

void showAll(WindowSwitchboard& windows, const std::vector<MessageRequest>& boxes)
{
    for (const MessageRequest& box : boxes) {
        windows.desktop.showMessage(box);
    }
}

// A question before a change of the game folder; true when it may go on.
bool mayGoOn(WindowSwitchboard& windows, const std::optional<std::string>& question)
{
    return !question || windows.desktop.askYesNo(questionBox(windows.profile, *question));
}

// The page routine runs inside fillPage, because only there is a picture source at hand. The
// widgets are synced after fillPage has returned, when the routine's changes to layout, captions
// and buttons are all in the model.
void changePage(GalleryWindowContext& gallery, void (*pageRoutine)(GalleryContext&))
{
    gallery.view.fillPage([&](PictureSource& pictures) {
        GalleryContext page{gallery.windows.state, gallery.form, pictures, todayMonthDayYear()};
        pageRoutine(page);
    });
    gallery.view.syncWidgets();
}

} // namespace

void image1Click(GalleryWindowContext& gallery, int cell)
{
    if (cell < 0 || cell >= cellCount) {
        return;
    }
    Module1& state = gallery.windows.state;
    frameCell(gallery.form, cell);
    selectSkinOfCell(state, cell, state.pageCount > 1);
    gallery.form.selectedIndex = firstShownIndex(state) + cell;
    gallery.form.currentCell = cell;
    frameSelection(gallery.form, state);
    gallery.view.syncWidgets();
}

void command1Click(GalleryWindowContext& gallery, int index)
{
    WindowSwitchboard& windows = gallery.windows;
    switch (index) {
    case loadButton:
        loadToEaw(windows);
        return;
    case cancelButton:
        // The gallery goes before the selection window comes. The switchboard reference was taken
        // at the top, so the second call does not go through the gallery's context again.
        windows.unloadGallery();
        windows.loadSelectionWindow();
        return;
    case nextButton:
        changePage(gallery, nextPage);
        return;
    case previousButton:
        changePage(gallery, previousPage);
        return;
    case exitButton:
        windows.desktop.endProgram();
        return;
    case printButton:
        // Only a failure is reported; a print that went through shows no box.
        if (const MaybeFailure failed = gallery.view.printWindow()) {
            windows.desktop.showMessage(printFailureBox(windows.profile, *failed));
        }
        return;
    default:
        return;
    }
}

void closedFromTitleBar(GalleryWindowContext& gallery)
{
    gallery.windows.desktop.endProgram();
}

void loadToEaw(WindowSwitchboard& windows)
{
    // The cell clicked last showed no skin of this result: nothing to
    // install, and the player is told so rather than left guessing.
    if (windows.state.selectedSkin == 0) {
        windows.desktop.showMessage(noSkinChosenBox(windows.profile));
        return;
    }
    const std::string planeCode = chosenPlaneCode(windows);
    // Resolved once for the whole click.
    const ChangeFolders folders = ChangeFolders::of(windows.state);
    if (!mayGoOn(windows, virtualStoreQuestionForInstall(windows.state, folders, planeCode))) {
        return;
    }
    InstallOutcome outcome =
        installSelectedSkin(windows.state, windows.profile, folders, planeCode);
    if (outcome.keepingRefused) {
        // Nothing was installed; the player decides.
        if (!mayGoOn(windows, installAnywayQuestion(outcome, windows.state.selectedSkin))) {
            if (const auto report = reportBox(windows.profile, outcome)) {
                windows.desktop.showMessage(*report);
            }
            return;
        }
        outcome = installSelectedSkin(windows.state, windows.profile, folders, planeCode,
                                      KeepReplaced::No);
    }
    showAll(windows, outcomeBoxes(windows.profile, outcome));
}

RestoreMenuModel restoreMenuOf(WindowSwitchboard& windows)
{
    const std::string planeCode = chosenPlaneCode(windows);
    return restoreMenuFor(keptSetsOf(windows.state, planeCode), windows.state.planeName, planeCode);
}

void restoreChosen(WindowSwitchboard& windows, RestoreChoice choice)
{
    const std::string planeCode = chosenPlaneCode(windows);
    // Resolved once for the whole click.
    const ChangeFolders folders = ChangeFolders::of(windows.state);
    if (!mayGoOn(windows, virtualStoreQuestionForRestore(folders, planeCode, choice))) {
        return;
    }
    showAll(windows, outcomeBoxes(windows.profile, restoreKeptSet(windows.state, windows.profile,
                                                                  folders, planeCode, choice)));
}

} // namespace ptl::gallery
