#include "platform/OrderedReadAhead.h"

#include "platform/Processors.h"

namespace ptl::platform {

int readAheadThreadCount()
{
    // About the reads a disk serves at once; more only queue.
    return 16;
}

int quickReadAheadThreadCount()
{
    // Beyond three, opens and closes on more threads of one process mostly
    // wait for each other in the kernel's file table: on the bench store,
    // three readers bring the warm search to its floor for 1.2 times the
    // processor time of one, eight for 2 times.
    constexpr int most = 3;
    return std::clamp(usableProcessorCount(), 1, most);
}

} // namespace ptl::platform
