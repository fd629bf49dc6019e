// Stand-in used only while the real program windows are not in this tree:
// the gallery is loaded for real, the selection window is only counted.
#include "app/qt/ProgramWindows.h"

#include "gallery/qt/GalleryWindow.h"

namespace ptl {

int standInSelectionLoads = 0;
int standInSelectionUnloads = 0;

ProgramWindows::ProgramWindows(Module1& state, const EditionProfile& profile,
                               DesktopSeams& desktop, WindowPrinter& printer)
    : state(state), profile(profile), desktop(desktop), printer(printer)
{
}

ProgramWindows::~ProgramWindows() { delete gallery_.data(); }

SelectionWindow* ProgramWindows::selectionWindow() const { return nullptr; }
GalleryWindow* ProgramWindows::galleryWindow() const { return gallery_.data(); }

void ProgramWindows::loadSelectionWindow() { ++standInSelectionLoads; }
void ProgramWindows::unloadSelectionWindow() { ++standInSelectionUnloads; }

void ProgramWindows::loadGallery()
{
    unloadGallery();
    gallery_ = new GalleryWindow(*this);
    gallery_->formLoad();
}

void ProgramWindows::unloadGallery()
{
    if (gallery_) {
        GalleryWindow* window = gallery_;
        gallery_ = nullptr;
        window->unload();
    }
}

std::string& chosenPlaneCode(ProgramWindows& windows) { return windows.state.planeCode; }

} // namespace ptl
