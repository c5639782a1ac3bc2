// A fixed local time for logging tests: installs a manual clock whose wall time reads as the given
// local calendar time (in whatever time zone the test runs), and puts the real clock back at the end.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"

namespace ZKTest {

class FixedLocalTime {
public:
    FixedLocalTime(zk_int32 year, zk_int32 month, zk_int32 day, zk_int32 hour, zk_int32 minute, zk_int32 second) {
        ZKUT::ZKDateTime local;
        local.SetFromFields(year, month, day, hour, minute, second, 0, false);
        m_clock.SetSystemFileTime(local.ToUniversalTime().GetFileTime());
        ZKKR::SetClock(&m_clock);
    }
    ~FixedLocalTime() { ZKKR::SetClock(nullptr); }
    FixedLocalTime(const FixedLocalTime&) = delete;
    FixedLocalTime& operator=(const FixedLocalTime&) = delete;

private:
    ZKKR::ZKManualClock m_clock;
};

}  // namespace ZKTest
