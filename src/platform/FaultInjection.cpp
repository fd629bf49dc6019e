#include "platform/FaultInjection.h"

#include "platform/FileServices.h"

#include <vector>

namespace ptl::platform {

namespace {

struct ArmedFault {
    FaultPoint point;
    std::string namePattern;
    Failure failure;
};

// Everything runs on the one UI thread, so a plain list is enough.
std::vector<ArmedFault>& armedFaults()
{
    static std::vector<ArmedFault> faults;
    return faults;
}

} // namespace

void armFault(FaultPoint point, std::string namePattern, Failure failure)
{
    armedFaults().push_back(ArmedFault{point, std::move(namePattern), std::move(failure)});
}

void disarmAllFaults()
{
    armedFaults().clear();
}

bool anyFaultArmed()
{
    return !armedFaults().empty();
}

MaybeFailure injectedFault(FaultPoint point, std::string_view fileName)
{
    for (const ArmedFault& fault : armedFaults()) {
        if (fault.point == point && matchesPattern(fileName, fault.namePattern)) {
            return fault.failure;
        }
    }
    return std::nullopt;
}

} // namespace ptl::platform
