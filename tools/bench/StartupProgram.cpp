// SPDX-License-Identifier: GPL-3.0-or-later
// The current edition's program as it starts, ended when its first window
// (the selection window) is exposed.
#include "FirstWindowExit.h"

#include "app/qt/ProgramStart.h"
#include "edition/Editions.h"

namespace {
void endAtTheFirstWindow()
{
    ptl::bench::endAtTheFirstWindow();
}
} // namespace
Q_COREAPP_STARTUP_FUNCTION(endAtTheFirstWindow)

int main(int argc, char** argv)
{
    return ptl::runProgram(ptl::currentEdition, argc, argv);
}
