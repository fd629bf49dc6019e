// SPDX-License-Identifier: GPL-3.0-or-later
// The program's window switchboard: it creates, loads and unloads the two
// windows. Only one is open at a time: the gallery's load unloads the
// selection window, and the gallery's Cancel unloads the gallery before
// loading the selection window afresh.
#pragma once

#include "state/WindowSwitchboard.h"

#include <QPointer>
#include <QWidget>

#include <vector>

namespace ptl {

class SelectionWindow;
class GalleryWindow;
class WindowPrinter;

class ProgramWindows final : public WindowSwitchboard {
public:
    ProgramWindows(Module1& state, const EditionProfile& profile, DesktopSeams& desktop,
                   WindowPrinter& printer);
    ~ProgramWindows() override;

    void loadSelectionWindow() override;
    void unloadSelectionWindow() override;
    void loadGallery() override;
    void unloadGallery() override;

    // The open windows, or nullptr (defined where the window types are complete).
    SelectionWindow* selectionWindow() const;
    GalleryWindow* galleryWindow() const;

    WindowPrinter& printer;

private:
    QPointer<SelectionWindow> selection_;
    QPointer<GalleryWindow> gallery_;
    // Unloaded windows wait for the event loop to delete them; whatever is
    // left of them goes with this object.
    std::vector<QPointer<QWidget>> unloaded_;
};

} // namespace ptl
