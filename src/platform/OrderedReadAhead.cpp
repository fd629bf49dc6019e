#include "platform/OrderedReadAhead.h"

namespace ptl::platform {

int readAheadThreadCount()
{
    constexpr unsigned fewest = 4;
    constexpr unsigned most = 16;
    // 0 when the machine does not tell.
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, fewest, most));
}

} // namespace ptl::platform
