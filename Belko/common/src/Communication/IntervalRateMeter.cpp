// Stand-in for: online client — the interval rate meter of its request statistics
#include "Belko/common/src/Communication/IntervalRateMeter.h"

#include "ClassLibrary/Core/Kernel/ZKClock.h"

namespace Belko {
namespace Request {

namespace IntervalRateMeterDetail {

constexpr zk_uint64 kTicksPerSecond = 10000000ull;

}  // namespace IntervalRateMeterDetail

IntervalRateMeter::IntervalRateMeter() : count(0), intervalSeconds(1), rate(0.0) {
    deadline = ZKKR::GetClock().GetSystemFileTime();
    lastRefresh = deadline;
}

bool IntervalRateMeter::Update() {
    const zk_uint64 now = ZKKR::GetClock().GetSystemFileTime();
    if (now < deadline) return false;
    const double seconds = static_cast<double>(now - lastRefresh) / IntervalRateMeterDetail::kTicksPerSecond;
    rate = seconds > 0.0 ? count / seconds : 0.0;
    count = 0;
    lastRefresh = now;
    deadline = now + intervalSeconds * IntervalRateMeterDetail::kTicksPerSecond;
    return true;
}

}  // namespace Request
}  // namespace Belko
