// SPDX-License-Identifier: GPL-3.0-or-later
// The start of either executable: the application object, its name and
// version from the edition profile, the program's icon, and the selection
// window loaded first. Returns when the program ends.
#pragma once

#include "edition/EditionProfile.h"

namespace ptl {

int runProgram(const EditionProfile& profile, int argc, char** argv);

} // namespace ptl
