// The sample player's own network, loaded from its binder as the game loads it: the walk motion
// member's names resolve in it, it stands still at speed 0, its root motion follows the member's
// forward speed up to the running clip's and turns as the member's banking says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "ClassLibrary/Core/Math/ZKQuaternion.h"
#include "Platform/Morpheme/MRManager.h"
#include "Title/Game/Character/Motion/SamplePlayerNetworkTestSupport.h"
#include "Title/Source/Game/Character/Motion/ChrWalkMotionCtrl.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionCtrl.h"

namespace SamplePlayerLocomotionTest {

class SamplePlayerLocomotion : public ZKTest::SamplePlayerNetworkTest {
protected:
    SamplePlayerLocomotion() : SamplePlayerNetworkTest(6101) {}
    void SetUp() override {
        LoadNetwork();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(params.Bind(motion, ChrWalkMotionCtrl::kParamNames, ChrWalkMotionCtrl::kParamCount));
        ASSERT_TRUE(
            states.BindStatePaths(motion, ChrWalkMotionCtrl::kStatePaths, ChrWalkMotionCtrl::kStateCount));
    }
    // As the walk member writes them.
    void Walk(float speed, bool moving, float banking = 0.0f) {
        params.SetFloat(ChrWalkMotionCtrl::kFbSpeed, speed);
        params.SetBool(ChrWalkMotionCtrl::kIsMoving, moving ? 1 : 0);
        params.SetFloat(ChrWalkMotionCtrl::kBanking, banking);
    }
    // The yaw of the character's forward axis, radians from +Z towards +X.
    float Heading() const {
        const Vector4 forward = Transform::GetForwardAxis(motion->GetOrientation());
        return std::atan2(forward.x, forward.z);
    }
};

TEST_F(SamplePlayerLocomotion, TheWalkMembersParametersAndItsBasicMoveIdleAndMoveStatesResolve) {
    for (zk_uint32 i = 0; i < ChrWalkMotionCtrl::kParamCount; ++i)
        EXPECT_TRUE(params.IsValid(i)) << ChrWalkMotionCtrl::kParamNames[i];
    const zk_uint32 present[] = {ChrWalkMotionCtrl::kStateBasicMove, ChrWalkMotionCtrl::kStateIdle,
                                 ChrWalkMotionCtrl::kStateMove};
    for (zk_uint32 i = 0; i < ChrWalkMotionCtrl::kStateCount; ++i) {
        const bool expected = std::find(std::begin(present), std::end(present), i) != std::end(present);
        EXPECT_EQ(states.IsValid(i), expected) << ChrWalkMotionCtrl::kStatePaths[i];
    }
    // Basic movement plays from the start and is never in a transition.
    EXPECT_TRUE(states.IsActive(ChrWalkMotionCtrl::kStateBasicMove));
    EXPECT_FALSE(states.IsParentFlag3(ChrWalkMotionCtrl::kStateBasicMove));
}

TEST_F(SamplePlayerLocomotion, ItStandsStillUntilMovingThenGoesForwardAtTheSpeedUpToTheRunningClips) {
    // A second of standing moves nothing.
    Walk(0.0f, false);
    Play(60);
    Vector4 at = motion->GetPosition();
    EXPECT_NEAR(at.x, 0.0f, 1e-5f);
    EXPECT_NEAR(at.y, 0.0f, 1e-5f);
    EXPECT_NEAR(at.z, 0.0f, 1e-5f);

    struct Case {
        float speed;
        float expected;
    };
    // The walk, run and dash speeds of the sample move row; faster than the clip is capped at it.
    const Case cases[] = {{0.5f, 0.5f}, {1.5f, 1.5f}, {4.0f, 4.0f}, {6.0f, 6.0f}, {9.0f, 6.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        Walk(c.speed, true);
        const Vector4 before = motion->GetPosition();
        Play(60);
        at = motion->GetPosition();
        EXPECT_NEAR(at.z - before.z, c.expected, 1e-3f);
        EXPECT_NEAR(at.x - before.x, 0.0f, 1e-4f);
        EXPECT_NEAR(at.y - before.y, 0.0f, 1e-4f);
        EXPECT_NEAR(motion->GetTrajectoryDeltaTranslation().z, c.expected / 60.0f, 1e-4f);
    }
    // Stopping stops at once; idle and move play under basic movement throughout.
    Walk(4.0f, true);
    Play(1);
    Walk(0.0f, false);
    const Vector4 before = motion->GetPosition();
    Play(30);
    EXPECT_NEAR(motion->GetPosition().z, before.z, 1e-5f);
    for (zk_uint32 state :
         {ChrWalkMotionCtrl::kStateBasicMove, ChrWalkMotionCtrl::kStateIdle, ChrWalkMotionCtrl::kStateMove})
        EXPECT_TRUE(states.IsActive(state)) << state;
}

TEST_F(SamplePlayerLocomotion, TheBankingTurnsTheRootAtItsRateWhileItRunsAlongTheCircleTheTwoMake) {
    struct Case {
        float speed;
        float banking;  // degrees a second, positive from +Z towards +X
        float turned;   // degrees after a second
    };
    // Standing and running, either way; the clips turn a turn a second at most.
    const Case cases[] = {{0.0f, 90.0f, 90.0f},   {4.0f, 90.0f, 90.0f}, {4.0f, -45.0f, -45.0f},
                          {6.0f, -90.0f, -90.0f}, {2.0f, 360.0f, 0.0f}, {4.0f, 720.0f, 0.0f},
                          {4.0f, 0.0f, 0.0f}};
    constexpr float kRadians = 0.017453292f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " m/s, " << c.banking << " deg/s");
        Walk(c.speed, true, c.banking);
        const float heading = Heading();
        const Vector4 start = motion->GetOrientation();
        const Vector4 before = motion->GetPosition();
        Play(60);
        float turned = (Heading() - heading) / kRadians;
        if (turned > 180.0f) turned -= 360.0f;
        if (turned < -180.0f) turned += 360.0f;
        EXPECT_NEAR(turned, c.turned, 0.5f);
        // The way gone, in the frame the second began in: an arc of the speed about the turn.
        const Vector4 moved = {motion->GetPosition().x - before.x, motion->GetPosition().y - before.y,
                               motion->GetPosition().z - before.z, 0.0f};
        const Vector4 local = Quaternion::Rotate(moved, Quaternion::Inverse(start));
        const float rate = (c.banking > 360.0f ? 360.0f : c.banking) * kRadians;
        const float x = rate != 0.0f ? c.speed * (1.0f - std::cos(rate)) / rate : 0.0f;
        const float z = rate != 0.0f ? c.speed * std::sin(rate) / rate : c.speed;
        EXPECT_NEAR(local.x, x, 0.02f);
        EXPECT_NEAR(local.y, 0.0f, 1e-4f);
        EXPECT_NEAR(local.z, z, 0.02f);
    }
}

}  // namespace SamplePlayerLocomotionTest
