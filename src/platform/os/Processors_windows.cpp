// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/Processors.h"

#include <thread>

namespace ptl::platform {

int usableProcessorCount()
{
    const unsigned cores = std::thread::hardware_concurrency(); // 0 when unknown
    return cores > 0 ? static_cast<int>(cores) : 1;
}

long threadWaitsSoFar()
{
    return -1;
}

bool useOwnFileTable()
{
    return false; // handles belong to the process
}

} // namespace ptl::platform
