// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/MemoryArenas.h"

namespace ptl::platform {

// The Windows heap has no pools per thread.
void shareMemoryArenas() {}

} // namespace ptl::platform
