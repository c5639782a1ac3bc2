#include "Title/Source/Game/Character/Physics/PlayerMovementCtrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/GameInPlay.h"
#include "Platform/Havok/hkpShape.h"
#include "Title/Game/Character/ChrActionUtilityTestSupport.h"
#include "Title/Game/Character/ChrMovementTestSupport.h"
#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Game/Character/PlayerCalculatorFake.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicalProxy.h"
#include "Title/Source/Game/Character/Physics/ChrPhysicsCtrl.h"
#include "Title/Source/Game/Character/Physics/PlayerDashStateRecord.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Map/Object/MapObjReactionComponent.h"
#include "Title/Source/Physics/Body/PXCharacterRigidBody.h"
#include "Title/Source/Physics/Body/PXEntity.h"
#include "Title/Source/Physics/Body/PXKeyframedRigidBody.h"

namespace PlayerMovementRulesTest {

using namespace ChrMoveParamRow;

// The player's calculator with the movement multipliers (slots 21-24) and the dash-ramp values
// (slots 62-66) as fields.
class RulesCalculator : public PlayerCalculatorFake {
public:
    using PlayerCalculatorFake::PlayerCalculatorFake;
    zk_float32 GetLoadScaledRateB(zk_float32 x, zk_float32 y) const override { return Multiplier(0, x, y); }
    zk_float32 GetLoadScaledRateC(zk_float32 x, zk_float32 y) const override { return Multiplier(1, x, y); }
    zk_float32 GetLoadScaledRateD(zk_float32 x, zk_float32 y) const override { return Multiplier(2, x, y); }
    zk_float32 GetLoadScaledRateE(zk_float32 x, zk_float32 y) const override { return Multiplier(3, x, y); }
    zk_float32 GetPlayerCommonRateA() const override { return ramp[0]; }
    zk_float32 GetPlayerCommonRateB() const override { return ramp[1]; }
    zk_float32 GetPlayerCommonRateC() const override { return ramp[2]; }
    zk_float32 GetPlayerCommonRateD() const override { return ramp[3]; }
    zk_float32 GetPlayerCommonRateE() const override { return ramp[4]; }

    // Deceleration bonus, acceleration, speed and turn multipliers; the values they were asked for.
    zk_float32 multipliers[4] = {0.0f, 1.0f, 1.0f, 1.0f};
    mutable zk_float32 asked[2] = {0.0f, 0.0f};
    zk_float32 ramp[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

private:
    zk_float32 Multiplier(zk_int32 i, zk_float32 x, zk_float32 y) const {
        asked[0] = x;
        asked[1] = y;
        return multipliers[i];
    }
};

// A character with its records, a move and a common row, the calculator and a physical proxy
// whose body the wall tests give contacts.
class RulesCharacter : public ChrInputTestSupport::InputCharacter {
public:
    RulesCharacter() {
        m_physicsCtrl = &physics;
        physics.PlaceProxy(&proxy);
        m_gameParamCalculator = &calculator;
        SetParamRows(nullptr, common.data.data(), move.data.data());
    }
    ~RulesCharacter() override {
        proxy.Finalise();
        m_physicsCtrl = nullptr;
        m_gameParamCalculator = nullptr;
    }
    RulesCharacter& Move(ParamRowField<zk_float32> field, zk_float32 value) {
        move.F32(field.offset, value);
        return *this;
    }

    ZKTest::ChrParamRow move{0, ZKTest::kChrMoveRowSize};
    ZKTest::ChrParamRow common{0, ZKTest::kChrCommonRowSize};
    ChrPhysicsCtrl physics{this};
    ChrPhysicalProxy proxy{this};
    RulesCalculator calculator{this};
};

// The movement control bound to the character without its update, with the state the rules read
// set directly.
class RulesProbe : public PlayerMovementCtrl {
public:
    explicit RulesProbe(CharacterCtrl* character) { m_owner = character; }
    ~RulesProbe() override { m_owner = nullptr; }
    RulesProbe& State(zk_int32 state) {
        m_movementState = state;
        return *this;
    }
    RulesProbe& LockedOn(bool on) {
        m_movementFlags = on ? (m_movementFlags | kFlagAlternate) : (m_movementFlags & ~kFlagAlternate);
        return *this;
    }
    RulesProbe& Multipliers(bool on) {
        m_secondMovementFlags =
            on ? (m_secondMovementFlags | kExtraFlagMultipliers) : (m_secondMovementFlags & ~kExtraFlagMultipliers);
        return *this;
    }
    RulesProbe& Slowdown(zk_float32 slowdown) {
        m_turnSlowdown = slowdown;
        return *this;
    }
    RulesProbe& Speed(zk_float32 speed) {
        m_currentSpeed = speed;
        return *this;
    }
    RulesProbe& TargetTurnRate(zk_float32 rate) {
        m_targetTurnRate = rate;
        return *this;
    }
    RulesProbe& ReferenceFacing(const Vector4& facing) {
        m_referenceFacing = facing;
        return *this;
    }
    // Animation turn seen, stopped.
    bool TurnSeen() const { return m_turnFlags[0] != 0; }
    bool TurnStopped() const { return m_turnFlags[1] != 0; }
};

// Distinct values at every offset the rules read, so a wrong offset shows.
void FillMoveRow(RulesCharacter& c) {
    c.Move(kWalkAcceleration, 10.0f).Move(kWalkSpeedMin, 1.0f).Move(kWalkSpeedMax, 2.0f);
    c.Move(kWalkDeceleration, 11.0f).Move(kRunAcceleration, 20.0f).Move(kRunSpeedMin, 3.0f);
    c.Move(kRunSpeedMax, 5.0f).Move(kRunDeceleration, 21.0f).Move(kTurnRateLow, 100.0f);
    c.Move(kTurnRateHigh, 200.0f).Move(kTurnBlendSpeedLow, 1.0f).Move(kTurnBlendSpeedHigh, 3.0f);
    c.Move(kMinDashSpeed, 4.0f).Move(kDashAcceleration, 30.0f).Move(kDashSpeedMin, 6.0f);
    c.Move(kDashSpeedMax, 8.0f).Move(kDashDeceleration, 31.0f).Move(kDashTurnRateLow, 300.0f);
    c.Move(kDashTurnRateHigh, 400.0f).Move(kDashTurnBlendSpeedLow, 4.0f).Move(kDashTurnBlendSpeedHigh, 8.0f);
    c.Move(kLockedWalkAcceleration, 40.0f).Move(kLockedWalkSpeedMin, 1.5f).Move(kLockedWalkSpeedMax, 2.5f);
    c.Move(kLockedWalkDeceleration, 41.0f).Move(kLockedTurnRate, 500.0f).Move(kLockedMinDashSpeed, 4.5f);
    c.Move(kLockedDashAcceleration, 50.0f).Move(kLockedDashSpeedMin, 6.5f).Move(kLockedDashSpeedMax, 7.5f);
    c.Move(kLockedDashDeceleration, 51.0f).Move(kLockedDashTurnRateLow, 600.0f);
    c.Move(kLockedDashTurnRateHigh, 700.0f).Move(kLockedDashTurnBlendSpeedLow, 2.0f);
    c.Move(kLockedDashTurnBlendSpeedHigh, 6.0f).Move(kAimBlendAngleLow, 30.0f).Move(kAimBlendAngleHigh, 90.0f);
}

class MovementRulesTest : public ::testing::Test {
protected:
    void SetUp() override { FillMoveRow(character); }
    RulesCharacter character;
    RulesProbe probe{&character};
};

TEST_F(MovementRulesTest, MaximumSpeedFollowsTheStateLockOnAndClampedInput) {
    struct Case {
        zk_int32 state;
        bool locked;
        zk_float32 magnitude;
        zk_float32 slowdown;
        zk_float32 expected;
    };
    const Case cases[] = {
        {0, false, 0.5f, 0.0f, 4.0f},    // run: lerp(3, 5, 0.5)
        {0, false, 1.7f, 0.0f, 5.0f},    // input above 1 acts as 1
        {0, false, -0.5f, 0.0f, 3.0f},   // and below 0 as 0
        {3, false, 0.5f, 0.5f, 7.0f},    // dash: no slowdown
        {3, true, 1.0f, 0.0f, 7.5f},     // locked-on dash
        {1, false, 1.0f, 0.25f, 1.5f},   // walk: 2 * (1 - 0.25)
        {1, true, 0.0f, 0.5f, 0.75f},    // locked-on walk: 1.5 * 0.5
        {5, false, 1.0f, 0.0f, 2.0f * 3.0f},  // event move: walk times M3
        {4, true, 1.0f, 0.5f, 5.0f},     // other states run, whatever the lock
    };
    character.status.animationMoveValues[2] = 3.0f;
    for (const Case& c : cases) {
        probe.State(c.state).LockedOn(c.locked).Slowdown(c.slowdown);
        EXPECT_FLOAT_EQ(probe.GetMaxSpeed(c.magnitude), c.expected) << c.state << " " << c.magnitude;
    }

    // The speed-rate table, the extra factor with its switch and, with extra flag 1, the
    // calculator's speed multiplier for the modifier record's two values.
    probe.State(0).LockedOn(false).Slowdown(0.0f);
    character.status.SetSpeedFactor(0, 0.5f);
    character.status.SetSpeedFactor(4, 0.8f);
    character.status.extraSpeedFactor = 0.5f;
    EXPECT_FLOAT_EQ(probe.GetMaxSpeed(1.0f), 5.0f * 0.4f);
    character.status.extraSpeedSwitch = 1;
    EXPECT_FLOAT_EQ(probe.GetMaxSpeed(1.0f), 5.0f * 0.4f * 0.5f);
    character.calculator.multipliers[2] = 3.0f;
    probe.modifiers.values[0] = 7.0f;
    probe.modifiers.values[1] = 9.0f;
    EXPECT_FLOAT_EQ(probe.GetMaxSpeed(1.0f), 5.0f * 0.4f * 0.5f);
    probe.Multipliers(true);
    EXPECT_FLOAT_EQ(probe.GetMaxSpeed(1.0f), 5.0f * 3.0f * 0.4f * 0.5f);
    EXPECT_EQ(character.calculator.asked[0], 7.0f);
    EXPECT_EQ(character.calculator.asked[1], 9.0f);
}

TEST_F(MovementRulesTest, AccelerationAndDecelerationPickTheirRowValueAndLoadPenalty) {
    // Penalty kind k is 0.01 * k, so the factor names the kind used.
    for (zk_int32 k = 0; k < PlayerCalculatorFake::kIdCount; ++k) {
        character.calculator.loadReductions[k] = 0.01f * static_cast<zk_float32>(k);
    }
    struct Case {
        zk_int32 state;
        bool locked;
        zk_float32 speed;
        bool decelerate;
        zk_float32 expected;
    };
    const Case cases[] = {
        {3, false, 0.0f, false, 30.0f * 0.91f},  // dash, penalty 9
        {3, true, 0.0f, false, 50.0f * 0.91f},
        {1, false, 0.0f, false, 10.0f * 0.5f * 0.93f},  // walk with slowdown 0.5, penalty 7
        {1, true, 0.0f, false, 40.0f * 0.5f * 0.93f},
        {0, true, 0.0f, false, 20.0f * 0.92f},  // run, penalty 8
        {3, false, 0.0f, true, 31.0f * 0.87f},  // dash deceleration, penalty 13
        {0, false, 5.5f, true, 31.0f * 0.87f},  // faster than the run speed at input 1
        {0, true, 2.6f, true, 51.0f * 0.87f},   // faster than the locked-on walk speed
        {0, false, 5.0f, true, 21.0f * 0.88f},  // run, penalty 12
        {1, true, 2.1f, true, 41.0f * 0.88f},   // walking faster than the walk speed
        {1, false, 2.0f, true, 11.0f * 0.89f},  // walking, penalty 11
    };
    probe.Slowdown(0.5f);
    for (const Case& c : cases) {
        probe.State(c.state).LockedOn(c.locked).Speed(c.speed);
        EXPECT_FLOAT_EQ(probe.GetAcceleration(1.0f, c.decelerate), c.expected)
            << c.state << " " << c.locked << " " << c.speed << " " << c.decelerate;
    }
    // The special-load byte takes kinds 10 and 14; extra flag 1 the calculator's acceleration
    // multiplier and deceleration bonus.
    character.status.specialLoadByte = 1;
    probe.State(0).LockedOn(false).Speed(0.0f);
    EXPECT_FLOAT_EQ(probe.GetAcceleration(1.0f, false), 20.0f * 0.90f);
    EXPECT_FLOAT_EQ(probe.GetAcceleration(1.0f, true), 21.0f * 0.86f);
    probe.Multipliers(true);
    character.calculator.multipliers[0] = 0.5f;
    character.calculator.multipliers[1] = 2.0f;
    EXPECT_FLOAT_EQ(probe.GetAcceleration(1.0f, false), 20.0f * 2.0f * 0.90f);
    EXPECT_FLOAT_EQ(probe.GetAcceleration(1.0f, true), 21.0f * 1.5f * 0.86f);
}

TEST_F(MovementRulesTest, TheHaltWordStopsTheCharacterWithinOneUpdate) {
    character.status.haltWord = 1;
    for (const zk_int32 state : {0, 1, 3}) {
        probe.State(state);
        EXPECT_EQ(probe.GetMaxSpeed(1.0f), 0.0f);
        EXPECT_EQ(probe.GetAcceleration(1.0f, false), 9999.0f);
        EXPECT_EQ(probe.GetAcceleration(1.0f, true), 9999.0f);
    }
    // Dashing at 8 m/s, one frame at 60 Hz reaches 0.
    probe.State(0).SetMoveVector({0.0f, 0.0f, 8.0f, 0.0f});
    probe.StepLocalVelocity(1.0f / 60.0f, {0.0f, 0.0f, 1.0f, 0.0f}, probe.GetMaxSpeed(1.0f),
                            probe.GetAcceleration(1.0f, false), probe.GetAcceleration(1.0f, true));
    EXPECT_EQ(probe.GetMoveVector().z, 0.0f);
    EXPECT_EQ(probe.GetMoveVector().x, 0.0f);
}

TEST_F(MovementRulesTest, AnimationDrivenStatesTakeTheAnimationMoveValues) {
    for (zk_int32 i = 0; i < ChrStatusRecord::kAnimationMoveValueCount; ++i) {
        character.status.animationMoveValues[i] = static_cast<zk_float32>(i + 1);  // M1 = 1 ... M9 = 9
    }
    character.motion.attackActiveWord = 1;
    struct Case {
        zk_int32 state;
        bool locked;
        zk_float32 speed, acceleration, deceleration, turn;
    };
    // Slowdown 0.5, input 1.
    const Case cases[] = {
        {10, false, 3.0f, 1.0f, 2.0f, 4.0f},
        {11, false, 2.0f * 0.5f * 3.0f, 10.0f * 0.5f, 11.0f, 2.0f},
        {12, false, 5.0f * 4.0f, 20.0f, 21.0f, 2.0f},
        {13, true, 2.5f * 0.5f * 5.0f, 40.0f * 0.5f, 41.0f, 1.0f},
        {15, false, 8.0f, 6.0f, 7.0f, 9.0f},
        {15, true, 8.0f * 0.5f, 6.0f * 0.5f, 7.0f, 9.0f},
        {7, false, 0.0f, 0.0f, 7.0f, 3.0f},
        {7, true, 0.0f, 0.0f, 7.0f, 1.0f},
        {8, false, 0.0f, 0.0f, 7.0f, 3.0f},
        {9, false, 0.0f, 0.0f, 7.0f, 2.0f},
        {14, false, 0.0f, 0.0f, 7.0f, 0.0f},
    };
    probe.Slowdown(0.5f);
    for (const Case& c : cases) {
        probe.State(c.state).LockedOn(c.locked);
        EXPECT_FLOAT_EQ(probe.GetMaxSpeed(1.0f), c.speed) << c.state << " " << c.locked;
        EXPECT_FLOAT_EQ(probe.GetAcceleration(1.0f, false), c.acceleration) << c.state << " " << c.locked;
        EXPECT_FLOAT_EQ(probe.GetAcceleration(1.0f, true), c.deceleration) << c.state << " " << c.locked;
        EXPECT_FLOAT_EQ(probe.GetTurnRate(), c.turn) << c.state << " " << c.locked;
    }
}

TEST_F(MovementRulesTest, TurnRateBlendsOverSpeedAndTakesTheRateTables) {
    struct Case {
        zk_int32 state;
        bool locked;
        zk_float32 speed;
        zk_float32 expected;
    };
    const Case cases[] = {
        {0, false, 0.5f, 100.0f},   // below the blend range
        {0, false, 2.0f, 150.0f},   // half way over [1, 3]
        {0, false, 9.0f, 200.0f},
        {3, false, 6.0f, 350.0f},   // dash over [4, 8]
        {0, true, 9.0f, 500.0f},    // locked on: one rate
        {3, true, 4.0f, 650.0f},    // locked-on dash over [2, 6]
        {6, true, 0.0f, 12.0f},     // turning to a target
    };
    probe.TargetTurnRate(12.0f);
    for (const Case& c : cases) {
        probe.State(c.state).LockedOn(c.locked).Speed(c.speed);
        EXPECT_FLOAT_EQ(probe.GetTurnRate(), c.expected) << c.state << " " << c.speed;
    }
    // Turning toward the action partner takes the common row's rate alone.
    character.common.F32(ChrCommonParamRow::kPartnerTurnRate.offset, 33.0f);
    character.status.partnerTurnWord = 1;
    EXPECT_FLOAT_EQ(probe.GetTurnRate(), 12.0f) << "no partner";
    RulesCharacter partner;
    probe.actionPartner = &partner;
    EXPECT_FLOAT_EQ(probe.GetTurnRate(), 33.0f);
    character.status.partnerTurnWord = 0;

    probe.State(0).LockedOn(false).Speed(0.0f);
    character.status.SetTurnFactor(0, 0.5f);
    character.status.SetTurnFactor(5, 0.5f);
    EXPECT_FLOAT_EQ(probe.GetTurnRate(), 25.0f);
    character.calculator.multipliers[3] = 2.0f;
    probe.Multipliers(true);
    EXPECT_FLOAT_EQ(probe.GetTurnRate(), 50.0f);
}

TEST_F(MovementRulesTest, ThresholdsMinimumDashSpeedAndAimBlend) {
    probe.State(0);
    EXPECT_FLOAT_EQ(probe.GetWalkRunThreshold(), 0.7f * 5.0f);
    EXPECT_EQ(probe.GetMinDashSpeed(), 0.0f);
    probe.State(3);
    EXPECT_FLOAT_EQ(probe.GetWalkRunThreshold(), 0.7f * 8.0f);
    character.status.SetSpeedFactor(1, 0.5f);
    EXPECT_FLOAT_EQ(probe.GetMinDashSpeed(), 2.0f);
    probe.LockedOn(true);
    EXPECT_FLOAT_EQ(probe.GetMinDashSpeed(), 2.25f);

    // The facing is +Z: a query 60 degrees off is half way over [30, 90], either side.
    const zk_float32 a = 60.0f * 0.017453292f;
    EXPECT_NEAR(probe.GetAimBlend({std::sin(a), 0.0f, std::cos(a), 0.0f}), 0.5f, 1e-4f);
    EXPECT_NEAR(probe.GetAimBlend({-std::sin(a), 0.0f, std::cos(a), 0.0f}), 0.5f, 1e-4f);
    EXPECT_EQ(probe.GetAimBlend({0.0f, 0.0f, 1.0f, 0.0f}), 0.0f);
    EXPECT_EQ(probe.GetAimBlend({0.0f, 0.0f, -1.0f, 0.0f}), 1.0f);
}

TEST_F(MovementRulesTest, TheDashStepReadsTheCharacterAndPublishesTheRamp) {
    ASSERT_TRUE(probe.CreateDashState(ZKKR::GetDefaultHeap()));
    character.GetGaugeRecord()->stamina.value = 10.0f;
    // Ramp maximum 1, rising at 6 per second, below 3 m/s not locked on (5 locked on).
    const zk_float32 ramp[5] = {1.0f, 6.0f, 1.0f, 3.0f, 5.0f};
    std::copy(std::begin(ramp), std::end(ramp), character.calculator.ramp);
    // Without the player row every time is 0: the first held frame starts the dash.
    character.status.dashBlockWord = 1;
    probe.UpdateDashState(1.0f / 60.0f, 1.0f, true, false);
    EXPECT_EQ(probe.GetDashState(), 0);
    character.status.dashBlockWord = 0;
    probe.UpdateDashState(1.0f / 60.0f, 1.0f, true, false);
    EXPECT_EQ(probe.GetDashState(), 1);
    const zk_float32 x = 0.1f;
    EXPECT_FLOAT_EQ(character.status.dashRampValue, (3.0f - 2.0f * x) * x * x);
    // A dodge drops it.
    character.motion.nodeStates[kNodeSlotDodge] = kNodeStateActive;
    probe.UpdateDashState(1.0f / 60.0f, 1.0f, true, false);
    EXPECT_EQ(character.status.dashRampValue, 0.0f);
    // Out of stamina, the dash ends at once.
    character.GetGaugeRecord()->stamina.value = 0.0f;
    probe.UpdateDashState(1.0f / 60.0f, 1.0f, true, false);
    EXPECT_EQ(probe.GetDashState(), 0);
    probe.DestroyDashState();
    EXPECT_EQ(probe.GetDashState(), 0);
}

// ---- Animation-driven turning

Vector4 Yawed(zk_float32 degrees) {
    const zk_float32 a = degrees * 0.017453292f;
    return {std::sin(a), 0.0f, std::cos(a), 0.0f};
}

TEST_F(MovementRulesTest, TheTurnLimitHoldsTheDirectionWithinTheAngleOfTheReferenceFacing) {
    const zk_float32 limit = 45.0f * 0.017453292f;
    struct Case {
        zk_float32 reference, direction;
        bool result;
        Vector4 expected;
    };
    // The character faces +Z.
    const Case cases[] = {
        {0.0f, 30.0f, true, Yawed(30.0f)},
        {0.0f, 90.0f, true, Yawed(45.0f)},
        {0.0f, -120.0f, true, Yawed(-45.0f)},
        {20.0f, 90.0f, true, Yawed(65.0f)},
        {60.0f, 0.0f, false, {0.0f, 0.0f, 0.0f, 0.0f}},  // already further off than the limit
    };
    for (const Case& c : cases) {
        probe.ReferenceFacing(Yawed(c.reference));
        Vector4 out = {9.0f, 9.0f, 9.0f, 9.0f};
        EXPECT_EQ(probe.LimitTurn(&out, Yawed(c.direction), limit), c.result) << c.direction;
        EXPECT_NEAR(out.x, c.expected.x, 1e-5f) << c.reference << " " << c.direction;
        EXPECT_NEAR(out.z, c.expected.z, 1e-5f) << c.reference << " " << c.direction;
    }
}

TEST_F(MovementRulesTest, TheAnimationTurnFollowsItsWordAndStopsWhenItEnds) {
    character.motion.attackActiveWord = 1;
    character.status.animationMoveValues[3] = 20.0f;  // M4, the turn rate of state 10
    character.status.animationTurnWord = 1;
    probe.State(10);
    probe.TurnAnimationDriven(1.0f / 60.0f, {1.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(probe.TurnSeen());
    EXPECT_GT(probe.GetFacingDirection().x, 0.0f);
    EXPECT_NE(probe.GetCurrentTurnSpeed(), 0.0f);

    // The word drops: the turn speed goes to 0 and nothing turns this update.
    character.status.animationTurnWord = 0;
    const Vector4 facing = probe.GetFacingDirection();
    probe.TurnAnimationDriven(1.0f / 60.0f, {1.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(probe.TurnSeen());
    EXPECT_TRUE(probe.TurnStopped());
    EXPECT_EQ(probe.GetCurrentTurnSpeed(), 0.0f);
    EXPECT_EQ(probe.GetFacingDirection().x, facing.x);
    EXPECT_EQ(probe.GetFacingDirection().z, facing.z);
}

TEST_F(MovementRulesTest, AnAttackTurnBeyondItsLimitStopsAndStateFourteenNeverTurns) {
    character.motion.attackActiveWord = 1;
    character.status.animationMoveValues[2] = 20.0f;  // M3, the turn rate of state 7
    character.status.animationMoveValues[3] = 0.5f;   // M4, the turn limit (radians)
    // The facing is already 60 degrees off the reference: the limit fails and stops the turn.
    probe.State(7).ReferenceFacing(Yawed(60.0f));
    probe.TurnAnimationDriven(1.0f / 60.0f, Yawed(90.0f));
    EXPECT_TRUE(probe.TurnStopped());
    EXPECT_EQ(probe.GetFacingDirection().x, 0.0f);

    // Within the limit the turn goes toward the limited direction.
    RulesProbe inside(&character);
    inside.State(7).ReferenceFacing({0.0f, 0.0f, 1.0f, 0.0f});
    inside.TurnAnimationDriven(1.0f / 60.0f, Yawed(90.0f));
    EXPECT_FALSE(inside.TurnStopped());
    EXPECT_GT(inside.GetFacingDirection().x, 0.0f);

    RulesProbe still(&character);
    still.State(14);
    still.TurnAnimationDriven(1.0f / 60.0f, Yawed(90.0f));
    EXPECT_EQ(still.GetFacingDirection().x, 0.0f);
    EXPECT_EQ(still.GetCurrentTurnSpeed(), 0.0f);
}

// ---- Wall factor

// Contacts of the character's body, with or without a map entity behind them.
class MovementWallTest : public MovementRulesTest {
protected:
    void SetUp() override {
        MovementRulesTest::SetUp();
        // The map entities and the bodies' user data resolve by their runtime classes.
        ZKTest::RegisterGameModules();
        character.common.F32(ChrCommonParamRow::kCapsuleHeight.offset, 1.7f);
        character.common.F32(ChrCommonParamRow::kCapsuleRadius.offset, 0.5f);
        character.common.F32(ChrCommonParamRow::kMaxSpeed.offset, 20.0f);
        ASSERT_TRUE(character.proxy.Initialise());
    }
    void TearDown() override { bodies.clear(); }

    // A contact whose normal points away from the wall, toward the character; the entity (null:
    // plain geometry) is named by the contact's body.
    void Touch(const Vector4& normal, MapEntity* entity = nullptr, bool known = true) {
        PXCharacterContact contact;
        contact.position = {0.0f, 0.5f, 0.0f, 1.0f};
        contact.normal = normal;
        contact.flags = known ? PXCharacterContact::kPointKnown : 0;
        if (entity != nullptr) contact.body = BodyOf(entity);
        character.proxy.GetCharacterBody()->GetContactListener().m_points.push_back(contact);
    }
    // A wall facing the character, whose normal is the angle (degrees) away from -Z about +Y.
    static Vector4 WallNormal(zk_float32 degrees) {
        const zk_float32 a = degrees * 0.017453292f;
        return {-std::sin(a), 0.0f, -std::cos(a), 0.0f};
    }
    hkpRigidBody* BodyOf(MapEntity* entity) {
        auto body = std::make_unique<Body>();
        body->userData = std::make_unique<PXUserDataMapEntity>(entity);
        hkpBoxShape* shape = new hkpBoxShape(hkVector4{0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
        hkpRigidBodyCinfo info;
        info.m_shape = shape;
        info.m_motionType = hkpMotion::MOTION_FIXED;
        EXPECT_TRUE(body->rigid.CreateBody(info));
        shape->removeReference();
        body->rigid.SetUserData(body->userData.get());
        bodies.push_back(std::move(body));
        return bodies.back()->rigid.GetRigidBody();
    }
    zk_float32 Factor() const { return probe.GetWallFactor({0.0f, 0.0f, 1.0f, 0.0f}); }

    struct Body {
        ~Body() { rigid.SetUserData(nullptr); }
        std::unique_ptr<PXUserDataMapEntity> userData;
        PXFixedRigidBody rigid;
    };
    std::vector<std::unique_ptr<Body>> bodies;
};

TEST_F(MovementWallTest, OneWallGivesTheSineOfItsRampedAngle) {
    EXPECT_EQ(probe.GetWallFactor({0.0f, 0.0f, 0.0f, 0.0f}), 1.0f);
    EXPECT_EQ(Factor(), 1.0f);  // no contact
    struct Case {
        zk_float32 degrees;
        zk_float32 expected;
    };
    // z = ramp(angle; 5, 85), factor sin(z * 90 degrees); the fast arctangent is within 0.01.
    const Case cases[] = {
        {0.0f, 0.0f}, {5.0f, 0.0f}, {45.0f, std::sin(0.25f * 3.1415927f)}, {85.0f, 1.0f}, {89.0f, 1.0f},
    };
    for (const Case& c : cases) {
        character.proxy.GetCharacterBody()->GetContactListener().m_points.clear();
        Touch(WallNormal(c.degrees));
        EXPECT_NEAR(Factor(), c.expected, 0.01f) << c.degrees;
    }
    // Walking away from the wall (the normal along the walk) is free.
    character.proxy.GetCharacterBody()->GetContactListener().m_points.clear();
    Touch({0.0f, 0.0f, 1.0f, 0.0f});
    EXPECT_NEAR(Factor(), 1.0f, 1e-5f);
}

TEST_F(MovementWallTest, FloorsUnknownPointsAndPassableMapPartsAreNoWalls) {
    // Head-on, each of these alone would stop the character.
    Touch({0.0f, 0.51f, -0.86f, 0.0f});        // steeper than 30 degrees from the floor: a floor
    Touch(WallNormal(0.0f), nullptr, false);  // a point the kit did not report
    MapEntity passable;
    passable.SetPartType(1);
    MapObjReactionComponent reaction;
    reaction.GetData().kind = 5;
    passable.SetKeptReactionComponent(&reaction);
    Touch(WallNormal(0.0f), &passable);
    MapEntity hit;
    hit.SetPartType(2);
    hit.SetPartData(0, 7);
    Touch(WallNormal(0.0f), &hit);
    EXPECT_NEAR(Factor(), 1.0f, 1e-5f);

    // A wall hit (part value 100), a map object of another reaction kind and plain geometry are.
    struct Case {
        zk_uint8 type;
        zk_uint32 partValue;
        zk_uint8 reactionKind;
    };
    const Case cases[] = {{2, 100, 0}, {1, 0, 3}, {5, 0, 0}, {3, 0, 5}};
    for (const Case& c : cases) {
        character.proxy.GetCharacterBody()->GetContactListener().m_points.clear();
        MapEntity wall;
        wall.SetPartType(c.type);
        wall.SetPartData(0, c.partValue);
        MapObjReactionComponent kind;
        kind.GetData().kind = c.reactionKind;
        wall.SetKeptReactionComponent(&kind);
        Touch(WallNormal(0.0f), &wall);
        EXPECT_NEAR(Factor(), 0.0f, 1e-5f) << int(c.type);
        bodies.clear();
    }
}

TEST_F(MovementWallTest, TwoWallsFortyFiveDegreesApartSlowMoreThanEither) {
    // Into a corner: the walls' normals are 20 and 65 degrees off the walk.
    // Each wall turns what the walls before it left, so the proxy's order counts: the nearer
    // head-on wall comes first here.
    Touch(WallNormal(20.0f));
    const zk_float32 first = Factor();
    character.proxy.GetCharacterBody()->GetContactListener().m_points.clear();
    Touch(WallNormal(-65.0f));
    const zk_float32 second = Factor();
    character.proxy.GetCharacterBody()->GetContactListener().m_points.clear();
    Touch(WallNormal(20.0f));
    Touch(WallNormal(-65.0f));
    const zk_float32 both = Factor();
    EXPECT_LT(both, first);
    EXPECT_LT(both, second);
    EXPECT_GT(both, 0.0f);
}

// ---- The rules inside the movement's update

class MovementRulesInUpdate : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(chr.bound);
        chr.SetRunRow(2.0f, 4.0f, 10.0f, 20.0f);
        chr.moveRow.Set(kDashSpeedMin, 6.0f).Set(kDashSpeedMax, 8.0f).Set(kDashAcceleration, 30.0f);
        chr.GetGaugeRecord()->stamina.value = 100.0f;
        chr.manipulator.stick = {0.0f, 0.0f, 1.0f, 0.0f};
    }
    zk_float32 Speed() const {
        const Vector4& v = chr.movement.GetMoveVector();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
    ChrMovementTestSupport::PlayerMovementCharacter chr;
};

TEST_F(MovementRulesInUpdate, TheHaltWordStopsARunningCharacterInOneUpdate) {
    chr.Step(60);
    ASSERT_NEAR(Speed(), 4.0f, 1e-4f);
    chr.status.haltWord = 1;
    chr.Step();
    EXPECT_EQ(Speed(), 0.0f);
}

TEST_F(MovementRulesInUpdate, AWallHeadOnHoldsTheCharacterAndOneAlongItDoesNot) {
    chr.AddWall(0.0f);
    chr.Step(30);
    EXPECT_EQ(Speed(), 0.0f);
    chr.ClearContacts();
    chr.AddWall(88.0f * 0.017453292f);
    chr.Step(60);
    EXPECT_NEAR(Speed(), 4.0f, 1e-4f);
}

TEST_F(MovementRulesInUpdate, TheDashInputDashesAndItsReleaseStops) {
    // Without the player row every dash time is 0: the first held frame starts the dash.
    chr.manipulator.SetBit1(0, true);
    chr.Step();
    EXPECT_EQ(chr.movement.GetDashState(), 1);
    EXPECT_EQ(chr.movement.GetMovementState(), 3);
    EXPECT_EQ(chr.status.movementKind, PlayerMovementCtrl::kLocomotionDash);
    chr.Step(60);
    EXPECT_NEAR(Speed(), 8.0f, 1e-4f);
    chr.manipulator.SetBit1(0, false);
    chr.Step();
    EXPECT_EQ(chr.movement.GetDashState(), 2);
    EXPECT_NE(chr.movement.GetMovementState(), 3);
}

TEST_F(MovementRulesInUpdate, ReversingTheStickLockedOnTakesTheLockedOnSlowdown) {
    chr.moveRow.Set(kTurnSlowdownAngle, 90.0f).Set(kTurnSlowdownPercent, 40.0f);
    chr.moveRow.Set(kLockedTurnSlowdownAngle, 60.0f).Set(kLockedTurnSlowdownPercent, 70.0f);
    ChrActionUtilityTest::CharacterTarget target(nullptr);
    target.position = {0.0f, 0.0f, 10.0f, 1.0f};
    chr.lock.target = &target;
    chr.manipulator.stick = {0.0f, 0.0f, -1.0f, 0.0f};
    // The slowdown is taken before the frame's lock-on: the first frame is not locked on yet.
    chr.Step();
    EXPECT_NEAR(chr.movement.GetTurnSlowdown(), 0.4f, 1e-5f);
    chr.movement.SetFacingDirection({0.0f, 0.0f, 1.0f, 0.0f});
    chr.Step();
    EXPECT_NEAR(chr.movement.GetTurnSlowdown(), 0.7f, 1e-5f);
    chr.lock.target = nullptr;
}

TEST_F(MovementRulesInUpdate, ALockedOnAttackTurnsToItsTargetOnlyWithinTheAnimationsAngle) {
    chr.motion.attackActiveWord = 1;
    chr.status.animationMoveValues[0] = 20.0f;  // M1, the locked-on turn rate of state 7
    chr.status.animationMoveValues[1] = 0.5f;   // M2, the widest angle to the target (radians)
    RulesCharacter targetCharacter;
    ChrActionUtilityTest::CharacterTarget target(&targetCharacter);
    chr.lock.target = &target;
    struct Case {
        const char* what;
        Vector4 at;
        zk_int32 guardBreakHold;
        zk_int32 ownCounter48;
        bool stopped;
        // Whether this update turns toward the target (the stop tells the next state not to).
        bool turns;
    };
    const Case cases[] = {
        {"within the angle", {3.0f, 0.0f, 10.0f, 1.0f}, 0, 0, false, true},
        {"beyond it", {10.0f, 0.0f, 0.0f, 1.0f}, 0, 0, true, false},
        {"a guard-broken target the character holds", {3.0f, 0.0f, 10.0f, 1.0f}, 1, 0, true, true},
        {"unless hold counter 48 is up", {3.0f, 0.0f, 10.0f, 1.0f}, 1, 1, false, true},
    };
    for (const Case& c : cases) {
        target.position = c.at;
        targetCharacter.status.SetStatusFlag(ChrStatusFlag::GuardBreak, c.guardBreakHold != 0);
        targetCharacter.status.requestCounters[72] = c.guardBreakHold;
        chr.status.requestCounters[48] = c.ownCounter48;
        RulesProbe probe(&chr);
        probe.State(7).LockedOn(true);
        probe.TurnAnimationDriven(1.0f / 60.0f, {0.0f, 0.0f, 0.0f, 0.0f});
        EXPECT_EQ(probe.TurnStopped(), c.stopped) << c.what;
        EXPECT_EQ(probe.GetFacingDirection().x > 0.0f, c.turns) << c.what;
    }
    chr.lock.target = nullptr;
}

}  // namespace PlayerMovementRulesTest
