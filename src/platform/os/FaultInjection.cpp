// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/os/FaultInjection.h"

#include "platform/names/NamePatterns.h"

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

std::size_t flushes = 0;
std::optional<std::pair<std::size_t, Failure>> failingFlush;

struct Pause {
    std::string step;
    void (*action)();
};
std::optional<Pause> pause;

} // namespace

namespace detail {
DiskChangeRecorder* diskChangeRecorder = nullptr;
}

void recordDiskChangesTo(DiskChangeRecorder* recorder)
{
    // The recorder is not owned: it has to outlive the recording, or be replaced by null first.
    detail::diskChangeRecorder = recorder;
}

void armKillAfterOperations(std::size_t completed)
{
    operationsSoFar = 0;
    killAfter = completed;
}

void countOperationsFromHere()
{
    // Both counters restart, but an armed flush failure stays and counts from the new zero.
    operationsSoFar = 0;
    flushes = 0;
    killAfter.reset();
}

std::size_t changingOperationsSoFar()
{
    return operationsSoFar;
}

void changingOperationPoint()
{
    // Compared before counting, so armed with 2 the first two calls pass and the third ends the
    // process.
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
    // The kill point, the counters and the recorder are left as they are.
    armedFaults().clear();
    failingFlush.reset();
    pause.reset();
}

void armFlushFailure(std::size_t passed, Failure failure)
{
    flushes = 0;
    failingFlush.emplace(passed, std::move(failure));
}

std::size_t flushesSoFar()
{
    return flushes;
}

MaybeFailure flushPoint()
{
    const std::size_t index = flushes++;
    if (failingFlush && failingFlush->first == index) {
        return failingFlush->second;
    }
    return std::nullopt;
}

void armPause(std::string step, void (*action)())
{
    pause = Pause{std::move(step), action};
}

void pausePoint(std::string_view step)
{
    if (pause && pause->step == step) {
        const auto action = pause->action;
        // Cleared before the call, so the action can pass this same step without running again,
        // and a pause it arms itself is kept.
        pause.reset(); // once
        action();
    }
}

bool anyFaultArmed()
{
    return !armedFaults().empty();
}

MaybeFailure injectedFault(FaultPoint point, std::string_view fileName)
{
    // The first match in arming order wins and stays armed for later operations.
    for (const ArmedFault& fault : armedFaults()) {
        if (fault.point == point && matchesPattern(fileName, fault.namePattern)) {
            return fault.failure;
        }
    }
    return std::nullopt;
}

} // namespace ptl::platform
