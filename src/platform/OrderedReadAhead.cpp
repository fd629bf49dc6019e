#include "platform/OrderedReadAhead.h"

#include "platform/Processors.h"

namespace ptl::platform {

int readAheadThreadCount()
{
    constexpr int fewest = 2;
    constexpr int most = 8;
    return std::clamp(usableProcessorCount(), fewest, most);
}

} // namespace ptl::platform
