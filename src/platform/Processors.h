// How many processors this process may run on.
#pragma once

namespace ptl::platform {

// The processors the system lets this process use (fewer than the machine
// has when it is confined to some, as by taskset); at least 1.
int usableProcessorCount();

} // namespace ptl::platform
