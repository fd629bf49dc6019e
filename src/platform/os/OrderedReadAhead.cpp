// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/OrderedReadAhead.h"

#include "platform/os/Processors.h"

namespace ptl::platform {

int readAheadThreadCount()
{
    // About the reads a disk serves at once; more only queue.
    return 16;
}

int quickReadAheadThreadCount()
{
    // The consumer reads chunks too while it waits for a quick one. Opens
    // and closes on several threads sharing the process's file table mostly
    // wait for each other on its lock: on the bench store eight readers took
    // twice the processor time of reading in order for a 2.5-fold speed-up,
    // two readers and the consumer 1.1 to 1.4 times for about the same. With
    // a file table per reader (ReadAheadShape::ownFileTables) four readers
    // and the consumer took 1.0 to 1.1 times for a 2.7-fold speed-up, six
    // no faster for more processor time.
    const int most = threadsCanOwnFileTables ? 4 : 2;
    return std::clamp(usableProcessorCount(), 1, most);
}

} // namespace ptl::platform
