// SPDX-License-Identifier: GPL-3.0-or-later
// PtL31, the current edition.
#include "app/qt/ProgramStart.h"
#include "edition/Editions.h"

int main(int argc, char** argv)
{
    return ptl::runProgram(ptl::currentEdition, argc, argv);
}
