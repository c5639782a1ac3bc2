// Stand-in for: online client — the interval rate meter of its request statistics
// Counts what the UDP request system dispatches and, once per interval, turns the count into a
// rate in messages per second.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace Belko {
namespace Request {

struct IntervalRateMeter {
    IntervalRateMeter();
    // At the due time: rate = count / seconds since the last refresh, count 0, next due time one
    // interval on; true. Before it nothing changes; false.
    bool Update();

    zk_uint32 count;
    zk_uint32 intervalSeconds;
    double rate;
    zk_uint64 deadline;  // local time in 100-ns units
    zk_uint64 lastRefresh;
};

}  // namespace Request
}  // namespace Belko
