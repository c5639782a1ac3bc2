#include "Belko/common/src/Communication/IntervalRateMeter.h"

#include "Belko/common/src/Security/ClientRuntime.h"

namespace Belko {
namespace Request {

namespace IntervalRateMeterDetail {

// Seconds per tick of a date-time's file time, worked out once on the first step.
double SecondsPerTick() {
    static const double kSecondsPerTick = 0.001 / static_cast<double>(ZKUT::TicksPerMillisecond());
    return kSecondsPerTick;
}

}  // namespace IntervalRateMeterDetail

bool IntervalRateMeter::Update() {
    const double secondsPerTick = IntervalRateMeterDetail::SecondsPerTick();
    ZKUT::ZKDateTime now;
    now.SetCurrentLocalTime();
    // Both are local times; a clock that can not be read gives the no-time value, never later.
    if (System::CompareDateTime(deadline, now) >= 0) return false;
    // The interval began at the step that ended the one before: its length is the interval plus
    // however late this step comes.
    const double overshoot = static_cast<double>(now.GetFileTime() - deadline.GetFileTime()) * secondsPerTick;
    const double elapsed = overshoot + static_cast<double>(intervalSeconds);
    rate = static_cast<double>(count) / elapsed;
    count = 0;
    const ZKUT::ZKDateTime next = System::AddSecondsToDateTime(now, intervalSeconds);
    deadline = next.GetFileTime() != 0 ? next : now;
    return true;
}

}  // namespace Request
}  // namespace Belko
