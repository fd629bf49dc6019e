/*
 * Runs one skin installation from the button click to the closing message boxes. Two yes/no
 * questions can end it early: one before the first attempt, one after an attempt that was refused
 * because the replaced files could not be kept. The texts shown at the end come from the outcome
 * of the last attempt.
 */
#include "gallery/LoadToEaw.h"

#include "gallery/GalleryForm.h"
#include "install/SkinInstaller.h"
#include "install/VirtualStoreCopies.h"

namespace ptl {

void loadToEaw(WindowSwitchboard& windows)
{
    const std::string title(windows.profile.messageTitle);
    // The cell clicked last showed no skin of this result: nothing to
    // install, and the player is told so rather than left guessing.
    if (windows.state.selectedSkin == 0) {
        windows.desktop.showMessage(
            {std::string(gallery::noSkinChosenText), MessageIcon::Information, title});
        return;
    }
    const std::string planeCode = chosenPlaneCode(windows);
    if (const auto question = virtualStoreQuestionForInstall(windows.state, planeCode)) {
        if (!windows.desktop.askYesNo({*question, MessageIcon::Warning, title})) {
            return;
        }
    }
    InstallOutcome outcome = installSelectedSkin(windows.state, windows.profile, planeCode);
    if (outcome.keepingRefused) {
        // Nothing was installed; the player decides.
        const std::string question = installAnywayQuestion(outcome, windows.state.selectedSkin);
        if (!windows.desktop.askYesNo({question, MessageIcon::Warning, title})) {
            // After a No the refused attempt's report still appears when it has text.
            const std::string report = outcome.reportText();
            if (!report.empty()) {
                windows.desktop.showMessage({report, MessageIcon::Information, title});
            }
            return;
        }
        // Replaces the refused outcome, so the boxes below describe this second attempt only.
        outcome = installSelectedSkin(windows.state, windows.profile, planeCode, KeepReplaced::No);
    }
    // Stop message and report are tested separately: either, both or neither can appear, the stop
    // message first.
    if (outcome.stopMessage) {
        windows.desktop.showMessage({*outcome.stopMessage, MessageIcon::Information, title});
    }
    const std::string report = outcome.reportText();
    if (!report.empty()) {
        windows.desktop.showMessage({report, MessageIcon::Information, title});
    }
}

} // namespace ptl
