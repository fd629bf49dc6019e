// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/qt/ProgramStart.h"

#include "app/qt/ProgramIdentity.h"
#include "app/qt/ProgramWindows.h"
#include "gallery/qt/DefaultPrinter.h"
#include "platform/os/MemoryArenas.h"
#include "state/Module1.h"
#include "state/qt/QtDesktop.h"

#include <QApplication>

namespace ptl {

int runProgram(const EditionProfile& profile, int argc, char** argv)
{
    platform::shareMemoryArenas();
    QApplication app(argc, argv);
    applyProgramIdentity(profile);
    // The windows end the program themselves (Cancel, Exit, the title bar).
    QApplication::setQuitOnLastWindowClosed(false);

    Module1 state(profile);
    QtDesktop desktop;
    DefaultPrinter printer;
    ProgramWindows windows(state, profile, desktop, printer);
    windows.loadSelectionWindow();
    if (desktop.endRequested()) {
        return 0;
    }
    return QApplication::exec();
}

} // namespace ptl
