// "Load to EAW" as the gallery runs it: the installation, the question when
// the files it replaces cannot be kept, and the boxes that report the end.
#pragma once

#include "state/WindowSwitchboard.h"

namespace ptl {

void loadToEaw(WindowSwitchboard& windows);

} // namespace ptl
