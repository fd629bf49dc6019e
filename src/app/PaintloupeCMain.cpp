// SPDX-License-Identifier: GPL-3.0-or-later
// PaintloupeC, the earlier edition.
#include "app/qt/ProgramStart.h"
#include "edition/Editions.h"

int main(int argc, char** argv)
{
    return ptl::runProgram(ptl::earlierEdition, argc, argv);
}
