// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/Processors.h"

#include <thread>

#ifdef __linux__
#include <sched.h>
#include <sys/resource.h>
#endif

namespace ptl::platform {

int usableProcessorCount()
{
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Fails where the kernel's processor mask is larger than cpu_set_t; the count then comes from
    // hardware_concurrency().
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const int count = CPU_COUNT(&allowed);
        if (count > 0) {
            return count;
        }
    }
#endif
    const unsigned cores = std::thread::hardware_concurrency(); // 0 when unknown
    return cores > 0 ? static_cast<int>(cores) : 1;
}

long threadWaitsSoFar()
{
#ifdef __linux__
    struct rusage usage {};
    if (::getrusage(RUSAGE_THREAD, &usage) == 0) {
        return usage.ru_nvcsw;
    }
#endif
    return -1;
}

bool useOwnFileTable()
{
#ifdef __linux__
    return ::unshare(CLONE_FILES) == 0;
#else
    return false;
#endif
}

} // namespace ptl::platform
