// SPDX-License-Identifier: GPL-3.0-or-later
// The selection window's handlers: Form_Load from the game folder on,
// Combo1_Click, GO (Command1_Click), Cancel (Command2_Click) and the title
// bar's close, with every message they show. They change the window's model
// (selection/SelectionForm.h) and the program state; what only the widget
// can do they ask of a SelectionView.
#pragma once

#include "selection/SelectionForm.h"
#include "selection/SkinSearch.h"
#include "state/DesktopSeams.h"
#include "state/WindowSwitchboard.h"

#include <string_view>

namespace ptl {

class SelectionView {
public:
    virtual ~SelectionView() = default;
    // Brings the widgets in line with the model (before a message box, so
    // that the box is seen over the window as the model has it).
    virtual void syncWidgets() = 0;
    // The same, painted at once: the search that follows holds the thread.
    virtual void paintNow() = 0;
    // The guard's one operation on the list.
    virtual void focusPlaneList() = 0;
};

// Everything the handlers touch.
struct SelectionContext {
    WindowSwitchboard& windows;
    SelectionForm& form;
    SelectionView& view;
};

namespace selection {

// Form_Load after the window is shown and centred (the window's own steps):
// the folders from the current directory, the store scan, the installation
// check and the plane list, then the undoing of an installation that was cut
// short, reported in one box. A failure ends it; only a missing eaw.ini is
// reported.
void formLoad(SelectionContext& selection, std::string_view currentDirectory);

// Entry `index` of the plane list chosen.
void combo1Click(SelectionContext& selection, int index);
// The entry whose text the list's text field holds, letter case and blanks
// at either end ignored; -1 when it names none.
int entryNamedBy(const ListControl& list, std::string_view typed);
// GO (and Return in the list): a plane typed by its name chosen as a click
// on its entry would choose it, text that names no plane refused in a box;
// then the guard, the search under the busy look, its warnings, the
// gallery. The start text, or a blank field, chooses nothing and leaves the
// plane chosen before.
void command1Click(SelectionContext& selection);
// Cancel, and the title bar's close: the only open window ends the program.
void command2Click(SelectionContext& selection);
void closedFromTitleBar(SelectionContext& selection);

// The boxes, as the editions word them.
MessageRequest incorrectInstallationBox(const EditionProfile& profile);
MessageRequest noSkinsWarning(const EditionProfile& profile);
// A path that passes what the system takes, named as too long instead of
// "no skins" or an installation fault: the program's own folder, too long
// to start in while it runs elsewhere; the game's eaw.ini; the skin store.
enum class TooLongPath { OwnFolder, GameIniFile, SkinStore };
MessageRequest pathTooLongBox(const EditionProfile& profile, TooLongPath what,
                              std::string_view path);
MessageRequest manySkinsWarning(const EditionProfile& profile, int skinCount);
MessageRequest searchStopBox(const EditionProfile& profile, const SearchStop& stop);
MessageRequest notABasePlaneBox(const EditionProfile& profile, std::string_view typed);

} // namespace selection

} // namespace ptl
