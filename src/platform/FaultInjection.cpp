/*
 * Holds process-wide test controls: a list of armed faults, a count of changing operations with an
 * optional kill point, and the recorder of disk changes. They keep their state until reset, so one
 * test's settings reach the next unless cleared.
 */
#include "platform/FaultInjection.h"

#include "platform/NamePatterns.h"

#include <cstdlib>
#include <optional>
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

std::size_t operationsSoFar = 0;
std::optional<std::size_t> killAfter;

} // namespace

namespace detail {
DiskChangeRecorder* diskChangeRecorder = nullptr;
}

void recordDiskChangesTo(DiskChangeRecorder* recorder)
{
    detail::diskChangeRecorder = recorder;
}

void armKillAfterOperations(std::size_t completed)
{
    operationsSoFar = 0;
    killAfter = completed;
}

void countOperationsFromHere()
{
    operationsSoFar = 0;
    killAfter.reset();
}

std::size_t changingOperationsSoFar()
{
    return operationsSoFar;
}

void changingOperationPoint()
{
    // Checked before counting: armed with 2, two calls pass and the third ends the process; armed
    // with 0, the first does. _Exit runs no destructors or exit handlers, much as a crash would.
    if (killAfter && operationsSoFar == *killAfter) {
        std::_Exit(killExitCode);
    }
    ++operationsSoFar;
}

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

// The first match in arming order wins, and it stays armed, so later operations fail too.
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
