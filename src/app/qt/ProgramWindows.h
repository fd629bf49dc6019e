// Loads and unloads the program's two windows. Only one is open at a time:
// the gallery's load unloads the selection window, and the gallery's Cancel
// unloads the gallery before loading the selection window afresh. The
// windows pass nothing to each other; the program state is the only channel.
#pragma once

#include "edition/EditionProfile.h"
#include "platform/DesktopSeams.h"
#include "state/Module1.h"

#include <QPointer>
#include <QWidget>

#include <string>
#include <vector>

namespace ptl {

class SelectionWindow;
class GalleryWindow;
class WindowPrinter;

class ProgramWindows {
public:
    ProgramWindows(Module1& state, const EditionProfile& profile, DesktopSeams& desktop,
                   WindowPrinter& printer);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    // Creates a fresh selection window and runs its Form_Load.
    void loadSelectionWindow();
    void unloadSelectionWindow();
    // Creates a fresh gallery window and runs its Form_Load (which unloads
    // the selection window).
    void loadGallery();
    void unloadGallery();

    // The open windows, or nullptr (defined where the window types are complete).
    SelectionWindow* selectionWindow() const;
    GalleryWindow* galleryWindow() const;

    Module1& state;
    const EditionProfile& profile;
    DesktopSeams& desktop;
    WindowPrinter& printer;

    // Where an edition that keeps the chosen plane code in the selection
    // window keeps it: it outlives the window's reloads.
    std::string selectionWindowPlaneCode;

private:
    QPointer<SelectionWindow> selection_;
    QPointer<GalleryWindow> gallery_;
    // Unloaded windows wait for the event loop to delete them; whatever is
    // left of them goes with this object.
    std::vector<QPointer<QWidget>> unloaded_;
};

// The plane code that the search and the installation use, wherever the
// edition keeps it.
std::string& chosenPlaneCode(ProgramWindows& windows);

} // namespace ptl
