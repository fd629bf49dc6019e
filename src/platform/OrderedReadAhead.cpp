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
    // With the consumer, which reads chunks too while it waits for a quick
    // one, three threads. Beyond that, opens and closes on more threads of
    // one process mostly wait for each other in the kernel's file table: on
    // the bench store eight readers took twice the processor time of reading
    // in order for a 2.5-fold speed-up; two readers and the consumer take
    // about 1.1 to 1.4 times for about the same speed-up.
    constexpr int most = 2;
    return std::clamp(usableProcessorCount(), 1, most);
}

} // namespace ptl::platform
