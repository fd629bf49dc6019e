// SPDX-License-Identifier: GPL-3.0-or-later
// The program's window switchboard: it creates, loads and unloads the two
// windows. Only one is open at a time: the gallery's load unloads the
// selection window, and the gallery's Cancel unloads the gallery before
// loading the selection window afresh.
#pragma once

#include "state/WindowSwitchboard.h"

#include <QPointer>
#include <QTimer>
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
    // The box shown first waits for the window manager to frame it: the
    // gallery is made and prepared in that wait, once the box is up.
    void prepareGallery() override;

    // The open windows, or nullptr (defined where the window types are complete).
    SelectionWindow* selectionWindow() const;
    GalleryWindow* galleryWindow() const;

    WindowPrinter& printer;

private:
    QPointer<SelectionWindow> selection_;
    QPointer<GalleryWindow> gallery_;
    // Made by prepareGallery() for the next loadGallery().
    QPointer<GalleryWindow> prepared_;
    QTimer preparation_;
    // Unloaded windows wait for the event loop to delete them; whatever is
    // left of them goes with this object.
    std::vector<QPointer<QWidget>> unloaded_;
};

} // namespace ptl
