// Counts the messages the UDP request system dispatches and, once per interval, turns the count
// into a rate in messages per second. The rate is a measurement only: nothing steers by it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"

namespace Belko {
namespace Request {

// A plain record held by value in its owner, which fills the fields in its own constructor
// (count 0, one-second interval, rate 0, deadline the local time then) and raises count with a
// plain increment for every message. No lock: the owner never steps and counts at once.
struct IntervalRateMeter {
    // Against the local clock. Once now is past the deadline: rate = count / (the time past the
    // deadline + the interval), count 0, and the next interval ends one interval after now (or at
    // now when the deadline can not be moved); true. Before that, or when the clock can not be
    // read, nothing changes; false.
    bool Update();

    zk_uint32 count;
    zk_int32 intervalSeconds;
    double rate;
    ZKUT::ZKDateTime deadline;
};

}  // namespace Request
}  // namespace Belko
