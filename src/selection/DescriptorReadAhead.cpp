// SPDX-License-Identifier: GPL-3.0-or-later
#include "selection/DescriptorReadAhead.h"

#include <algorithm>

namespace ptl {

DescriptorReading descriptorReadingOfMachine()
{
    DescriptorReading reading;
    reading.shape.threads = platform::readAheadThreadCount();
    reading.shape.quickThreads = platform::quickReadAheadThreadCount();
    reading.shape.chunk = 16;
    reading.shape.windowChunks = 4 * static_cast<std::size_t>(reading.shape.threads);
    reading.shape.byteBudget = std::size_t{2} << 20;
    reading.descriptorsPerThread = 128;
    return reading;
}

int DescriptorReading::threadsFor(std::size_t listed) const
{
    if (descriptorsPerThread == 0) {
        return shape.threads;
    }
    // Rounds down: at 128 per thread, 300 listed give 2 threads and 127 give none.
    const std::size_t worthIt = listed / descriptorsPerThread;
    // Clamping at 0 keeps a negative thread count from turning into a huge unsigned one.
    return static_cast<int>(std::min<std::size_t>(worthIt, std::max(shape.threads, 0)));
}

DescriptorReading descriptorReadingInOrder()
{
    DescriptorReading reading;
    // With descriptorsPerThread left at 0, threadsFor returns this 0 for every count.
    reading.shape.threads = 0;
    return reading;
}

} // namespace ptl
