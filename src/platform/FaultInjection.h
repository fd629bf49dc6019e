// Test seam for faults that root never feels (an unreadable file, a file in
// use, a full disk). Present in every build and inert until a test arms it.
#pragma once

#include "platform/Failure.h"

#include <string>
#include <string_view>

namespace ptl::platform {

// A copy writes a hidden temporary file ".ptl-*.tmp" first (Write faults
// see that name) and then puts it over the target (Replace faults see the
// target's name).
enum class FaultPoint {
    OpenForRead, // opening a file for reading
    Read,        // reading from an open file
    Write,       // writing a file's content (a copy)
    Delete,      // deleting a file
    Replace,     // putting a written file in place over its target
    Rename,      // moving a file within a volume
};

// Arms a fault: every operation at that point on a file whose name (last
// component, letter case ignored) matches namePattern fails with failure.
void armFault(FaultPoint point, std::string namePattern, Failure failure);
void disarmAllFaults();

// Asked by the platform layer before each operation.
MaybeFailure injectedFault(FaultPoint point, std::string_view fileName);
// True while any fault is armed: lets a hot path skip working out the name.
bool anyFaultArmed();

// Disarms every fault when it goes out of scope.
class ScopedFaults {
public:
    ScopedFaults() = default;
    ~ScopedFaults() { disarmAllFaults(); }
    ScopedFaults(const ScopedFaults&) = delete;
    ScopedFaults& operator=(const ScopedFaults&) = delete;
    void arm(FaultPoint point, std::string namePattern, Failure failure)
    {
        armFault(point, std::move(namePattern), std::move(failure));
    }
};

} // namespace ptl::platform
