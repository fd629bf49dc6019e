// How many processors this process may run on, and how a thread spends its time.
#pragma once

namespace ptl::platform {

// The processors the system lets this process use (fewer than the machine
// has when it is confined to some, as by taskset); at least 1.
int usableProcessorCount();

// How often the calling thread has so far given up the processor to wait
// (for a disk read, a lock), as opposed to being put aside for another
// thread; -1 where the system does not tell.
long threadWaitsSoFar();

} // namespace ptl::platform
