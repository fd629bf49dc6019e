// SPDX-License-Identifier: GPL-3.0-or-later
// The application's name, version and window icon, from the edition
// profile. The one place where either executable sets them.
#pragma once

#include "edition/EditionProfile.h"

namespace ptl {

// Needs the QApplication. The window captions are left alone: each window
// sets its own, and message boxes carry the program title as it is.
void applyProgramIdentity(const EditionProfile& profile);

} // namespace ptl
