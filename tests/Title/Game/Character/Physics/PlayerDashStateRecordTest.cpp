#include <gtest/gtest.h>

#include "Title/Source/Game/Character/Physics/PlayerDashStateRecord.h"

namespace {

// A binary fraction, so the timers reach their limits on exact frames.
constexpr zk_float32 kDt = 1.0f / 64.0f;

// A player with stamina holding the stick and the dash input; the rows' times are 0.5 s hold,
// 0.25 s in state 2, a 2 s cool-down, state 3 ended above 40 % input or after 1 s.
PlayerDashInputs Running() {
    PlayerDashInputs in;
    in.frameTime = kDt;
    in.magnitude = 1.0f;
    in.dashHeld = true;
    in.inputZero = false;
    in.stamina = 50.0f;
    in.holdWindow = 0.5f;
    in.state2Time = 0.25f;
    in.coolDownTime = 2.0f;
    in.state3InputPercent = 40.0f;
    in.state3Time = 1.0f;
    in.rampMaximum = 2.0f;
    in.rampUpRate = 4.0f;
    in.rampDownRate = 1.0f;
    in.rampSpeedThreshold = 3.0f;
    return in;
}

// Steps until the state is reached or the frames run out; the frames stepped.
zk_int32 StepUntil(PlayerDashStateRecord& record, const PlayerDashInputs& in, zk_int32 state, zk_int32 frames) {
    for (zk_int32 i = 1; i <= frames; ++i) {
        StepPlayerDashState(record, in);
        if (record.state == state) return i;
    }
    return -1;
}

TEST(PlayerDashStateRecordTest, HoldingThroughTheWindowStartsTheDashAndReleasingEarlyNeverDoes) {
    PlayerDashStateRecord record;
    // 0.5 s: the 32nd frame reaches the window.
    EXPECT_EQ(StepUntil(record, Running(), PlayerDashStateRecord::kStateDashing, 60), 32);
    EXPECT_EQ(record.startTimer, 0.0f);

    PlayerDashStateRecord early;
    PlayerDashInputs in = Running();
    for (zk_int32 round = 0; round < 10; ++round) {
        for (zk_int32 i = 0; i < 31; ++i) StepPlayerDashState(early, in);
        in.dashHeld = false;
        StepPlayerDashState(early, in);
        EXPECT_EQ(early.startTimer, 0.0f);
        EXPECT_EQ(early.holdTime, 0.0f);
        in.dashHeld = true;
    }
    EXPECT_EQ(early.state, PlayerDashStateRecord::kStateNone);

    // No stick (magnitude 0) or the block word: the timer never runs.
    PlayerDashStateRecord still;
    in = Running();
    in.magnitude = 0.0f;
    EXPECT_EQ(StepUntil(still, in, PlayerDashStateRecord::kStateDashing, 60), -1);
    in = Running();
    in.dashBlocked = true;
    EXPECT_EQ(StepUntil(still, in, PlayerDashStateRecord::kStateDashing, 60), -1);
    EXPECT_FALSE(still.mayDash);
}

TEST(PlayerDashStateRecordTest, StoppingAndFinishingFollowTheLocomotionWordAndTheirTimers) {
    PlayerDashStateRecord record;
    PlayerDashInputs in = Running();
    StepUntil(record, in, PlayerDashStateRecord::kStateDashing, 60);
    // Releasing the input (or the stick) stops the dash.
    in.dashHeld = false;
    StepPlayerDashState(record, in);
    EXPECT_EQ(record.state, PlayerDashStateRecord::kStateStopping);
    // State 2 -> 3 only once its timer exceeds 0.25 s at locomotion word 4: 16 frames are exactly
    // 0.25 s, the 17th exceeds it.
    in.locomotionWord = 4;
    EXPECT_EQ(StepUntil(record, in, PlayerDashStateRecord::kStateFinishing, 40), 17);
    EXPECT_EQ(record.state3Timer, 0.0f);

    // State 3 stays while the word is 5 and the input at most 40 %, until its timer exceeds 1 s.
    in.locomotionWord = 5;
    in.magnitude = 0.25f;
    EXPECT_EQ(StepUntil(record, in, PlayerDashStateRecord::kStateNone, 120), 65);
    EXPECT_EQ(record.state2Timer, 0.0f);
    EXPECT_EQ(record.state3Timer, 0.0f);

    // Each way out of state 3 and of state 2.
    struct Case {
        const char* what;
        zk_int32 state;
        zk_int32 word;
        zk_float32 magnitude;
        zk_int32 expected;
    };
    const Case cases[] = {
        {"state 3, word not 5", PlayerDashStateRecord::kStateFinishing, 4, 0.1f, PlayerDashStateRecord::kStateNone},
        {"state 3, input above 40 %", PlayerDashStateRecord::kStateFinishing, 5, 0.5f,
         PlayerDashStateRecord::kStateNone},
        {"state 3 held", PlayerDashStateRecord::kStateFinishing, 5, 0.2f, PlayerDashStateRecord::kStateFinishing},
        {"state 2, word not 4", PlayerDashStateRecord::kStateStopping, 3, 1.0f, PlayerDashStateRecord::kStateNone},
        {"state 2 held", PlayerDashStateRecord::kStateStopping, 4, 1.0f, PlayerDashStateRecord::kStateStopping},
        {"state 1, input zero", PlayerDashStateRecord::kStateDashing, 4, 0.0f, PlayerDashStateRecord::kStateStopping},
    };
    for (const Case& c : cases) {
        PlayerDashStateRecord r;
        r.state = c.state;
        r.state2Timer = 0.1f;
        r.state3Timer = 0.1f;
        PlayerDashInputs i = Running();
        i.locomotionWord = c.word;
        i.magnitude = c.magnitude;
        i.inputZero = c.magnitude == 0.0f;
        StepPlayerDashState(r, i);
        EXPECT_EQ(r.state, c.expected) << c.what;
    }
}

TEST(PlayerDashStateRecordTest, RunningOutOfStaminaEndsTheDashAndTheCoolDownHoldsTheNextOne) {
    PlayerDashStateRecord record;
    PlayerDashInputs in = Running();
    StepUntil(record, in, PlayerDashStateRecord::kStateDashing, 60);
    record.state2Timer = 0.2f;
    record.state3Timer = 0.2f;
    in.stamina = 0.0f;
    StepPlayerDashState(record, in);
    EXPECT_EQ(record.state, PlayerDashStateRecord::kStateNone);
    EXPECT_EQ(record.state2Timer, 0.0f);
    EXPECT_EQ(record.state3Timer, 0.0f);
    EXPECT_FALSE(record.mayDash);
    // Without stamina nothing starts however long the input is held.
    EXPECT_EQ(StepUntil(record, in, PlayerDashStateRecord::kStateDashing, 120), -1);
    EXPECT_EQ(record.coolDownTimer, 0.0f);

    // The cool-down starts when the stamina comes back and counts down from that frame: 2 s (128
    // frames), the start timer running from the last of them, then the 0.5 s hold.
    in.stamina = 1.0f;
    StepPlayerDashState(record, in);
    EXPECT_EQ(record.coolDownTimer, 2.0f - kDt);
    EXPECT_FALSE(record.mayDash);
    EXPECT_EQ(StepUntil(record, in, PlayerDashStateRecord::kStateDashing, 400), 127 + 31);

    // A character that starts without stamina gets no cool-down until its stamina comes back.
    PlayerDashStateRecord fresh;
    in.stamina = -5.0f;
    StepPlayerDashState(fresh, in);
    EXPECT_FALSE(fresh.staminaPositive);
    EXPECT_EQ(fresh.coolDownTimer, 0.0f);
}

TEST(PlayerDashStateRecordTest, TheRampEasesUpAfterAStartFromLowSpeedAndBlocksDropIt) {
    PlayerDashStateRecord record;
    PlayerDashInputs in = Running();
    in.proxySpeed = 1.0f;
    zk_float32 published = 0.0f;
    for (zk_int32 i = 0; i < 32; ++i) published = StepPlayerDashState(record, in);
    ASSERT_EQ(record.state, PlayerDashStateRecord::kStateDashing);
    EXPECT_TRUE(record.rampActive);
    // The start frame adds 4/64 to the raw value: x = (4/64)/2, published max (3 - 2x) x^2.
    const zk_float32 x = (4.0f * kDt) / 2.0f;
    EXPECT_FLOAT_EQ(published, 2.0f * (3.0f - 2.0f * x) * x * x);
    // It grows to the maximum (0.5 s at 4 per second), then falls back at 1 per second.
    for (zk_int32 i = 0; i < 31; ++i) published = StepPlayerDashState(record, in);
    EXPECT_FLOAT_EQ(published, 2.0f);
    EXPECT_FALSE(record.rampActive);
    published = StepPlayerDashState(record, in);
    EXPECT_LT(published, 2.0f);
    EXPECT_FLOAT_EQ(record.rampValue, 2.0f - kDt);
    // A move-attack, dodge, jump or hold drops it to 0 at once.
    in.rampBlocked = true;
    EXPECT_EQ(StepPlayerDashState(record, in), 0.0f);
    EXPECT_EQ(record.rampValue, 0.0f);

    // Starting at or above the threshold speed leaves the ramp off.
    PlayerDashStateRecord fast;
    in = Running();
    in.proxySpeed = 3.0f;
    for (zk_int32 i = 0; i < 33; ++i) published = StepPlayerDashState(fast, in);
    EXPECT_EQ(fast.state, PlayerDashStateRecord::kStateDashing);
    EXPECT_FALSE(fast.rampActive);
    EXPECT_EQ(published, 0.0f);
}

}  // namespace
