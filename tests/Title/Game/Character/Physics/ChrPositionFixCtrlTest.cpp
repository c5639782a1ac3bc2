// The position fix on a character whose status record the test applies each frame as the motion
// control would (forced position and orientation taken, then the frame's requests cleared): the
// start, the approach at the move speed, the placement on the target, the turn towards the target
// direction with its small-turn fallback, the time-out and Stop.
#include "Title/Source/Game/Character/Physics/ChrPositionFixCtrl.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "Fixtures/ChrParamWriter.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace ChrPositionFixCtrlTestDetail {

using ZKTest::ChrParamRow;

constexpr zk_float32 kPi = 3.14159265f;

class FixCharacter : public CharacterCtrl {
public:
    FixCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 3, 1), action(this) {
        m_statusRecord = &status;
        m_actionCtrl = &action;
        SetParamRows(nullptr, nullptr, move.data.data());
        Place({0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    }
    ~FixCharacter() override {
        m_statusRecord = nullptr;
        m_actionCtrl = nullptr;
    }
    // Stands at the position facing the yaw (radians from +Z towards +X).
    void Place(const Vector4& position, zk_float32 yaw) {
        Matrix44 world = Matrix44::Identity();
        Quaternion::SetRotationRows({0.0f, std::sin(0.5f * yaw), 0.0f, std::cos(0.5f * yaw)}, &world);
        world.row[3] = position;
        SetWorldMatrix(world);
    }
    zk_float32 Yaw() const { return std::atan2(GetWorldMatrix().row[2].x, GetWorldMatrix().row[2].z); }
    Vector4 Position() const { return GetWorldMatrix().row[3]; }
    // Takes what the frame requested and opens the requests for the next.
    void ApplyRequests() {
        Matrix44 world = GetWorldMatrix();
        if (status.GetStatusFlag(ChrStatusFlag::ForcedOrientation)) {
            Quaternion::SetRotationRows(status.forcedOrientation, &world);
        }
        if (status.GetStatusFlag(ChrStatusFlag::ForcedPosition)) world.row[3] = status.forcedPosition;
        SetWorldMatrix(world);
        status.ClearFrameRequests();
    }

    ChrStatusRecord status;
    CharacterActionCtrl action;
    ChrParamRow move{0, 764};
};

class PositionFixTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(fix.Initialize(&chr)); }
    void Tune(zk_float32 speed, zk_float32 turnRate, zk_float32 turnRange) {
        chr.move.F32(0x23C, speed).F32(0x240, turnRate).F32(0x244, turnRange);
    }
    // One frame: the fix's update, then the character takes its requests.
    bool Frame(zk_float32 dt = 0.1f) {
        const bool reached = fix.Update(dt);
        chr.ApplyRequests();
        return reached;
    }
    static Vector4 Facing(zk_float32 yaw) { return {std::sin(yaw), 0.0f, std::cos(yaw), 0.0f}; }

    FixCharacter chr;
    ChrPositionFixCtrl fix;
};

TEST_F(PositionFixTest, WithoutACharacterNothingIsBound) {
    ChrPositionFixCtrl lone;
    EXPECT_FALSE(lone.Initialize(nullptr));
    lone.Start({1.0f, 0.0f, 0.0f, 1.0f}, Facing(0.0f));
    EXPECT_EQ(lone.GetState(), ChrPositionFixCtrl::kStateIdle);
    EXPECT_FALSE(lone.Update(0.1f));
}

TEST_F(PositionFixTest, AStartWhereTheCharacterStandsIsReachedAtOnceAndIdleNextUpdate) {
    chr.action.SetMoveRequest({1.0f, 0.0f, 2.0f, 0.0f});
    fix.Start(chr.Position(), Facing(0.0f));
    EXPECT_EQ(fix.GetState(), ChrPositionFixCtrl::kStateReached);
    EXPECT_FALSE(fix.GetPositionDiffers());
    EXPECT_FALSE(fix.GetDirectionDiffers());
    const Vector4 request = chr.action.GetMoveRequest();
    EXPECT_EQ(request.x, 0.0f);
    EXPECT_EQ(request.z, 0.0f);
    EXPECT_FALSE(Frame());
    EXPECT_EQ(fix.GetState(), ChrPositionFixCtrl::kStateIdle);
    // Idle stays idle and requests nothing.
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::ForcedPosition));
}

TEST_F(PositionFixTest, EachAxisIsClampedBeforeTheSpeedAndTheLastStretchPlacesTheCharacterOnTheTarget) {
    Tune(2.0f, 0.0f, 1.0f);
    chr.Place({0.0f, 1.0f, 0.0f, 1.0f}, 0.0f);
    const Vector4 target = {10.0f, 4.0f, -0.5f, 1.0f};
    fix.Start(target, Facing(0.0f));
    ASSERT_EQ(fix.GetState(), ChrPositionFixCtrl::kStateMoving);
    EXPECT_TRUE(fix.GetPositionDiffers());
    // An accepted step with nothing to turn ends the fix, near the target or not.
    EXPECT_TRUE(Frame(0.5f));
    EXPECT_EQ(fix.GetState(), ChrPositionFixCtrl::kStateReached);
    // x and y are clamped to one unit, z is within it.
    EXPECT_FLOAT_EQ(fix.GetMoveVector().x, 2.0f);
    EXPECT_FLOAT_EQ(fix.GetMoveVector().y, 2.0f);
    EXPECT_FLOAT_EQ(fix.GetMoveVector().z, -1.0f);
    EXPECT_EQ(fix.GetMoveVector().w, 0.0f);
    EXPECT_FLOAT_EQ(chr.Position().x, 1.0f);
    EXPECT_FLOAT_EQ(chr.Position().y, 2.0f);
    EXPECT_FLOAT_EQ(chr.Position().z, -0.5f);

    // Close enough that the move vector is within 0.1 of zero: placed on the target's x and z at
    // the character's own height, and reached since the direction never differed.
    chr.Place({9.98f, 3.99f, -0.5f, 1.0f}, 0.0f);
    fix.Start(target, Facing(0.0f));
    EXPECT_TRUE(Frame());
    EXPECT_EQ(fix.GetState(), ChrPositionFixCtrl::kStateReached);
    EXPECT_FLOAT_EQ(chr.Position().x, 10.0f);
    EXPECT_FLOAT_EQ(chr.Position().y, 3.99f);
    EXPECT_FLOAT_EQ(chr.Position().z, -0.5f);
    EXPECT_FALSE(Frame());
    EXPECT_EQ(fix.GetState(), ChrPositionFixCtrl::kStateIdle);

    // While the direction still differs the fix keeps walking at the move speed.
    Tune(2.0f, 30.0f, 1.0f);
    chr.Place({0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
    fix.Start({10.0f, 0.0f, 0.0f, 1.0f}, Facing(1.0f));
    for (zk_int32 i = 1; i <= 3; ++i) {
        EXPECT_FALSE(Frame(0.1f));
        EXPECT_FLOAT_EQ(chr.Position().x, 0.2f * static_cast<zk_float32>(i));
    }
}

TEST_F(PositionFixTest, ARefusedPositionRequestDoesNotReach) {
    Tune(2.0f, 0.0f, 1.0f);
    fix.Start({0.02f, 0.0f, 0.0f, 1.0f}, Facing(0.0f));
    chr.status.RequestForcedPosition({5.0f, 0.0f, 0.0f, 1.0f}, 1000);
    EXPECT_FALSE(fix.Update(0.1f));
    EXPECT_EQ(fix.GetState(), ChrPositionFixCtrl::kStateMoving);
    EXPECT_EQ(chr.status.forcedPosition.x, 5.0f);
    chr.status.ClearFrameRequests();
    EXPECT_TRUE(Frame());
}

TEST_F(PositionFixTest, TheTurnTakesTheTurnRatesShareTowardsTheTargetDirection) {
    // 30 degrees a step at a full fraction; yaws of a radian or more are full.
    Tune(0.0f, 30.0f, 1.0f);
    struct Case {
        zk_float32 targetYaw;
        zk_float32 fraction;
        zk_float32 turnDegrees;
    };
    const Case cases[] = {
        {kPi / 2.0f, 1.0f, 30.0f}, {-kPi / 2.0f, 1.0f, -30.0f}, {0.5f, 0.5f, 15.0f}, {-0.25f, 0.25f, -7.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.targetYaw);
        chr.Place({0.0f, 0.0f, 0.0f, 1.0f}, 0.0f);
        fix.Start(chr.Position(), Facing(c.targetYaw));
        ASSERT_TRUE(fix.GetDirectionDiffers());
        EXPECT_NEAR(fix.GetTurnFraction(Facing(c.targetYaw)), c.fraction, 1e-5f);
        EXPECT_FALSE(Frame());
        EXPECT_NEAR(fix.GetTurnAngle(), c.turnDegrees, 1e-4f);
        EXPECT_NEAR(chr.Yaw(), c.turnDegrees * kPi / 180.0f, 1e-5f);
        fix.Stop();
        Frame();
    }
    // Yaws wrap: from 170 degrees to -170 degrees is a 20-degree turn to the left.
    chr.Place({0.0f, 0.0f, 0.0f, 1.0f}, 170.0f * kPi / 180.0f);
    EXPECT_NEAR(fix.GetTurnFraction(Facing(-170.0f * kPi / 180.0f)), 20.0f * kPi / 180.0f, 1e-4f);
    EXPECT_EQ(fix.GetTurnFraction(chr.GetWorldMatrix().row[2]), 0.0f);
}

TEST_F(PositionFixTest, ASmallTurnFinishesTheRemainingYawInOneStepMeasuredInDegrees) {
    // Without a turn rate every step falls back on the remaining yaw. Taken as radians it would
    // turn 0.5 degrees a step and time out; converted it turns the whole 0.5 rad at once.
    Tune(0.0f, 0.0f, 1.0f);
    fix.Start(chr.Position(), Facing(0.5f));
    EXPECT_FALSE(Frame());
    EXPECT_NEAR(fix.GetTurnAngle(), 0.5f * 180.0f / kPi, 1e-3f);
    EXPECT_NEAR(fix.GetTurnAngleRadians(), 0.5f, 1e-5f);
    EXPECT_NEAR(chr.Yaw(), 0.5f, 1e-5f);
    // Nothing left to turn: the target direction itself is requested and the fix is reached.
    EXPECT_TRUE(Frame());
    EXPECT_EQ(fix.GetTurnAngle(), 0.0f);
    EXPECT_NEAR(chr.Yaw(), 0.5f, 1e-5f);
    EXPECT_EQ(fix.GetState(), ChrPositionFixCtrl::kStateReached);
}

TEST_F(PositionFixTest, AFixThatCannotArriveTimesOutAfterTwoAndAHalfSecondsForOneUpdate) {
    // No move speed and a position request another request outranks every frame.
    Tune(0.0f, 0.0f, 1.0f);
    fix.Start({5.0f, 0.0f, 0.0f, 1.0f}, Facing(0.0f));
    for (zk_int32 i = 0; i < 4; ++i) {
        chr.status.RequestForcedPosition(chr.Position(), 1000);
        EXPECT_FALSE(Frame(0.5f));
        EXPECT_EQ(fix.GetState(), ChrPositionFixCtrl::kStateMoving) << i;
    }
    chr.status.RequestForcedPosition(chr.Position(), 1000);
    EXPECT_FALSE(Frame(0.5f));
    EXPECT_EQ(fix.GetState(), ChrPositionFixCtrl::kStateStopped);
    EXPECT_FLOAT_EQ(fix.GetElapsedTime(), 2.5f);
    Frame();
    EXPECT_EQ(fix.GetState(), ChrPositionFixCtrl::kStateIdle);

    // A restart while moving keeps the time already taken; one from idle starts it again.
    fix.Start({5.0f, 0.0f, 0.0f, 1.0f}, Facing(0.0f));
    EXPECT_EQ(fix.GetElapsedTime(), 0.0f);
    chr.status.RequestForcedPosition(chr.Position(), 1000);
    Frame(1.0f);
    fix.Start({6.0f, 0.0f, 0.0f, 1.0f}, Facing(0.0f));
    EXPECT_FLOAT_EQ(fix.GetElapsedTime(), 1.0f);
}

TEST_F(PositionFixTest, StopShowsStateTwoForOneUpdate) {
    Tune(1.0f, 0.0f, 1.0f);
    fix.Start({5.0f, 0.0f, 0.0f, 1.0f}, Facing(0.0f));
    fix.Stop();
    EXPECT_EQ(fix.GetState(), ChrPositionFixCtrl::kStateStopped);
    const Vector4 before = chr.Position();
    EXPECT_FALSE(Frame());
    EXPECT_EQ(fix.GetState(), ChrPositionFixCtrl::kStateIdle);
    EXPECT_EQ(chr.Position().x, before.x);
}

}  // namespace ChrPositionFixCtrlTestDetail
