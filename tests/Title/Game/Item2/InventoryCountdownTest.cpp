// The inventory countdown: the process-wide bound from PlayerCommonParam, steps, amounts and the
// running count-down.
#include "Title/Source/Game/Item2/InventoryCountdown.h"

#include <gtest/gtest.h>

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Source/Game/World/AppLog.h"

namespace InventoryCountdownTest {

using ZKTest::ChrParamRow;

// Checks how the countdown turns steps and amounts into a value, limits that value and runs it
// down. The limit comes from the PlayerCommonParam row and is then held for the whole process, so
// the fixture clears it before and after a test, and a test that wants a limit installs its row
// before the first call that needs it. Three tests drive a countdown object of their own; the last
// one reads the static bound alone.
class CountdownTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    void SetUp() override {
        HandleWorldTest::SetUp();
        AppLog::SetEnabled(false);
        InventoryCountdown::ResetBoundForTesting();
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(characters);
    }
    void TearDown() override {
        InventoryCountdown::ResetBoundForTesting();
        // The installer was built on characters after the base set-up, so it is released before
        // the base tear-down.
        tables.reset();
        AppLog::SetEnabled(true);
        HandleWorldTest::TearDown();
    }
    void InstallCommon(zk_uint32 bound, zk_uint16 first, zk_uint16 further) {
        ASSERT_TRUE(tables->Install(
            ChrParamSlot::PlayerCommonParam,
            ZKTest::WriteChrParamTable({ChrParamRow(0, GetChrParamRequiredRowSize(ChrParamSlot::PlayerCommonParam))
                                            .U16(200, first)
                                            .U16(202, further)
                                            .I32(204, static_cast<zk_int32>(bound))})));
    }
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
};

TEST_F(CountdownTest, WithoutTheRowEveryValueClampsToZero) {
    InventoryCountdown countdown(ZKKR::GetFallbackHeap(), nullptr);
    countdown.Add(50.0f);
    EXPECT_EQ(countdown.GetValue(), 0.0f);
    countdown.AddSteps(3);
    EXPECT_EQ(countdown.GetValue(), 0.0f);
    EXPECT_FALSE(countdown.HasValue());
}

TEST_F(CountdownTest, StepsAmountsAndTheBound) {
    InstallCommon(500, 10, 4);
    InventoryCountdown countdown(ZKKR::GetFallbackHeap(), nullptr);
    // The first step is worth 10 and the second 4, so two steps give 14.
    countdown.AddSteps(2);
    EXPECT_EQ(countdown.GetValue(), 14.0f);
    countdown.AddSteps(0);
    countdown.AddSteps(-1);
    EXPECT_EQ(countdown.GetValue(), 14.0f);

    countdown.Reset();
    countdown.Add(3.0f);
    // The value is 3, above 0, so this amount is added: 3 - 5 = -2.
    countdown.Add(-5.0f);
    EXPECT_EQ(countdown.GetValue(), -2.0f);
    // On a value at or below 0 an amount replaces it.
    countdown.Add(-5.0f);
    EXPECT_EQ(countdown.GetValue(), -5.0f);
    countdown.Add(900.0f);
    // Floats just below 500 lie about 0.00003 apart, so the cast rounds this tiny subtraction back
    // to 500.0f.
    const zk_float32 bound = static_cast<zk_float32>(500.0 - 1.0 / 8388608.0);
    EXPECT_EQ(countdown.GetValue(), bound);
    zk_float32 current = 0, previous = 0;
    countdown.GetValues(current, previous);
    EXPECT_EQ(previous, -5.0f);
    countdown.Add(-2000.0f);
    EXPECT_EQ(countdown.GetValue(), 0.0f);  // the clamped amount is added: B - B
}

TEST_F(CountdownTest, CountsDownOnlyWhileRunningAndStopsAtZero) {
    InstallCommon(500, 60, 30);
    InventoryCountdown countdown(ZKKR::GetFallbackHeap(), nullptr);
    countdown.AddSteps(3);
    EXPECT_EQ(countdown.GetValue(), 120.0f);
    // Nothing has set the countdown running yet, so the 120 (60 + 2 * 30) stays as it is.
    countdown.CountDown(10.0f);
    EXPECT_EQ(countdown.GetValue(), 120.0f);
    countdown.SetRunning();
    countdown.CountDown(100.0f);
    EXPECT_EQ(countdown.GetValue(), 20.0f);
    EXPECT_TRUE(countdown.IsRunning());
    // The step that crosses zero is taken in full, 20 - 25 = -5, and ends the run; the value is
    // not raised to 0.
    countdown.CountDown(25.0f);
    EXPECT_EQ(countdown.GetValue(), -5.0f);
    EXPECT_FALSE(countdown.IsRunning());
    countdown.SetRunning();
    countdown.Reset();
    EXPECT_FALSE(countdown.IsRunning());
    EXPECT_EQ(countdown.GetValue(), 0.0f);
}

TEST_F(CountdownTest, TheBoundIsKeptForTheProcess) {
    InstallCommon(500, 10, 4);
    EXPECT_EQ(InventoryCountdown::GetBound(), static_cast<zk_float32>(500.0 - 1.0 / 8388608.0));
    // This table has no effect while the bound of the first is kept; its 50 shows after the reset.
    InstallCommon(50, 10, 4);
    EXPECT_EQ(InventoryCountdown::GetBound(), static_cast<zk_float32>(500.0 - 1.0 / 8388608.0));
    InventoryCountdown::ResetBoundForTesting();
    EXPECT_EQ(InventoryCountdown::GetBound(), 50.0f);
}

}  // namespace InventoryCountdownTest
