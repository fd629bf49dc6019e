// SPDX-License-Identifier: GPL-3.0-or-later
// The gallery window's handlers: the thumbnail click (Image1_Click), the six
// buttons (Command1_Click), the title bar's close and the right-click menu's
// choice; the boxes they show are worded in GalleryBoxes.h. They change the window's model
// (gallery/GalleryForm.h) and the program state; what only the widget can
// do they ask of a GalleryView.
#pragma once

#include "gallery/GalleryBoxes.h"
#include "gallery/GalleryForm.h"
#include "gallery/PictureSource.h"
#include "gallery/RestoreMenu.h"
#include "install/KeptSkins.h"
#include "install/SkinInstaller.h"
#include "platform/text/Failure.h"
#include "state/DesktopSeams.h"
#include "state/WindowSwitchboard.h"

#include <functional>
#include <optional>
#include <vector>

namespace ptl {

class GalleryView {
public:
    virtual ~GalleryView() = default;
    // Brings the widgets in line with the model.
    virtual void syncWidgets() = 0;
    // Runs a page routine, which names the page's pictures to the source it
    // is given, and shows the pictures once it has returned.
    virtual void fillPage(const std::function<void(PictureSource&)>& pageRoutine) = 0;
    // Print Page: the window as it is now on the default printer.
    virtual MaybeFailure printWindow() = 0;
};

// Everything the handlers touch.
struct GalleryWindowContext {
    WindowSwitchboard& windows;
    GalleryForm& form;
    GalleryView& view;
};

namespace gallery {

// Cell `cell` clicked: the frame around it and the skin it shows selected.
void image1Click(GalleryWindowContext& gallery, int cell);
// Button `index` of the Command1 array (gallery::loadButton ...).
void command1Click(GalleryWindowContext& gallery, int index);
// The gallery is the program's only window: closing it ends the program.
void closedFromTitleBar(GalleryWindowContext& gallery);

// "Load to EAW": the installation, the question when the files it replaces
// cannot be kept, and the boxes that report the end.
void loadToEaw(WindowSwitchboard& windows);
// The right-click menu of the chosen plane, from its kept sets as they are
// now; then the entry for `set` chosen: the set put back, a
// failure reported as "Load to EAW" reports it; a restore that went
// through shows nothing.
RestoreMenuModel restoreMenuOf(WindowSwitchboard& windows);
void restoreChosen(WindowSwitchboard& windows, RestoreChoice choice);

} // namespace gallery

} // namespace ptl
