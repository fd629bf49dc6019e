#include "selection/DescriptorReadAhead.h"

namespace ptl {

DescriptorReading descriptorReadingOfMachine()
{
    DescriptorReading reading;
    reading.shape.threads = platform::readAheadThreadCount();
    reading.shape.chunk = 16;
    reading.shape.windowChunks = 4 * static_cast<std::size_t>(reading.shape.threads);
    reading.shape.byteBudget = std::size_t{2} << 20;
    reading.leastForThreads = 256;
    return reading;
}

DescriptorReading descriptorReadingInOrder()
{
    DescriptorReading reading;
    reading.shape.threads = 0;
    return reading;
}

} // namespace ptl
