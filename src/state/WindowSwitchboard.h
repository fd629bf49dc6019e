// SPDX-License-Identifier: GPL-3.0-or-later
// What the two windows reach of the program: the program state, the edition
// profile, the desktop seams, and the switch from one window to the other.
// Only one window is open at a time, and the windows pass nothing to each
// other: the program state is the only channel. The program's own
// switchboard (app/qt/ProgramWindows) creates the windows; the windows know
// only this interface, so neither depends on the other nor on the program.
#pragma once

#include "edition/EditionProfile.h"
#include "state/DesktopSeams.h"
#include "state/Module1.h"

#include <string>

namespace ptl {

class WindowSwitchboard {
public:
    WindowSwitchboard(Module1& state, const EditionProfile& profile, DesktopSeams& desktop)
        : state(state), profile(profile), desktop(desktop)
    {
    }
    virtual ~WindowSwitchboard() = default;
    WindowSwitchboard(const WindowSwitchboard&) = delete;
    WindowSwitchboard& operator=(const WindowSwitchboard&) = delete;

    // Creates a fresh selection window and runs its Form_Load.
    virtual void loadSelectionWindow() = 0;
    virtual void unloadSelectionWindow() = 0;
    // Creates a fresh gallery window and runs its Form_Load (which unloads
    // the selection window).
    virtual void loadGallery() = 0;
    virtual void unloadGallery() = 0;
    // Told before a box that stands between GO and loadGallery(): the
    // gallery may be made ready meanwhile, unseen. Nothing by default.
    virtual void prepareGallery() {}

    Module1& state;
    const EditionProfile& profile;
    DesktopSeams& desktop;

    // Where an edition that keeps the chosen plane code in the selection
    // window keeps it: it outlives the window's reloads.
    std::string selectionWindowPlaneCode;
};

// The plane code that the search and the installation use, wherever the
// edition keeps it.
inline std::string& chosenPlaneCode(WindowSwitchboard& windows)
{
    return windows.profile.planeCodeHome == PlaneCodeHome::ProgramState
               ? windows.state.planeCode
               : windows.selectionWindowPlaneCode;
}

} // namespace ptl
