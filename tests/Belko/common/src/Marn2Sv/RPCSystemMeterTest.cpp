// The remote-call loop steps the UDP request system's rate meter, which counts every message the
// game connection hands over, registered or not.
#include "Belko/common/src/Marn2Sv/RPCSystemImpl.h"

#include <gtest/gtest.h>

#include "Belko/common/src/Communication/RequestSystem.h"
#include "Belko/common/src/Marn2Sv/RPCSystemTestSupport.h"

namespace RPCSystemMeterTest {

class RPCSystemMeter : public RPCSystemTest::RPCSystemFixture {};

TEST_F(RPCSystemMeter, EveryPassStepsTheMeterOverEveryDispatchedMessage) {
    Start();
    Belko::Request::IntervalRateMeter& meter = system.GetUDPRequestSystem()->GetMeter();
    Pump(1);
    meter.count = 0;
    const zk_uint64 begun = meter.deadline.GetFileTime();
    // Two messages of an id nobody registered.
    Deliver(6, {1, 2, 3, 4}, {});
    Deliver(6, {1, 2, 3, 4}, {});
    EXPECT_EQ(meter.count, 2u);
    AdvanceSeconds(5);
    Pump(1);
    EXPECT_EQ(meter.count, 0u);
    // The step's time is one interval before the new deadline.
    const double elapsed = static_cast<double>(meter.deadline.GetFileTime() - 10000000ull - begun) * 1e-7 + 1.0;
    EXPECT_GE(elapsed, 6.0);
    EXPECT_DOUBLE_EQ(meter.rate, 2.0 / elapsed);
}

}  // namespace RPCSystemMeterTest
