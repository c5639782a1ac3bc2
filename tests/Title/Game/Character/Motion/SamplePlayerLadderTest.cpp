// The sample player's network as the ladder motion member drives it: the member's parameters and
// requests resolve, "LadderStart" leaves basic movement for the ladder state the ladder control
// tests (with its idle inside), the climb rises only while "LadderMove" asks for it,
// "LadderDownEnd" gives basic movement back, and "LadderUpEnd" plays the exit at the top, keeping the
// ladder state active while it fades in, then gives basic movement back.
#include <gtest/gtest.h>

#include "Title/Game/Character/Motion/SamplePlayerNetworkTestSupport.h"
#include "Title/Source/Game/Character/Motion/ChrLadderMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/Network/PlayerMorphemeNodeCtrl.h"
#include "Title/Source/Graphics/Morpheme/MorphemeMotionCtrl.h"

namespace SamplePlayerLadderTest {

// The player's node-state entries the ladder control and the approach read: basic movement (its
// node 0), the ladder state (node 16) and the ladder idle (node 19).
constexpr zk_uint32 kBasicMove = 1;
constexpr zk_uint32 kLadder = 27;
constexpr zk_uint32 kLadderIdle = 30;

class SamplePlayerLadder : public ZKTest::SamplePlayerNetworkTest {
protected:
    SamplePlayerLadder() : SamplePlayerNetworkTest(6111) {}
    void SetUp() override {
        LoadNetwork();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(params.Bind(motion, ChrLadderMotionCtrl::kParamNames, ChrLadderMotionCtrl::kParamCount));
        ASSERT_TRUE(
            requests.Bind(motion, ChrLadderMotionCtrl::kRequestNames, ChrLadderMotionCtrl::kRequestCount));
        ASSERT_TRUE(states.BindStatePaths(motion, PlayerMorphemeNodeCtrl::kStatePaths,
                                          PlayerMorphemeNodeCtrl::kPathCount));
    }
};

TEST_F(SamplePlayerLadder, LadderStartClimbsWhileAskedAndTheBottomEndGivesTheWalkBack) {
    for (zk_uint32 i = 0; i < ChrLadderMotionCtrl::kParamCount; ++i)
        EXPECT_TRUE(params.IsValid(i)) << ChrLadderMotionCtrl::kParamNames[i];
    for (zk_uint32 i = 0; i < ChrLadderMotionCtrl::kRequestCount; ++i)
        EXPECT_TRUE(requests.IsValid(i)) << ChrLadderMotionCtrl::kRequestNames[i];
    EXPECT_TRUE(states.IsActive(kBasicMove));
    EXPECT_FALSE(states.IsActive(kLadder));

    EXPECT_TRUE(requests.Send(ChrLadderMotionCtrl::kLadderStart, 1));
    Play(1);
    EXPECT_FALSE(states.IsActive(kBasicMove));
    EXPECT_TRUE(states.IsActive(kLadder));
    EXPECT_TRUE(states.IsActive(kLadderIdle));

    struct Case {
        float move;
        float rise;  // metres in one second
    };
    // Holding on stands still; climbing rises at the climbing speed, the move row's ladder speed.
    const Case cases[] = {{0.0f, 0.0f}, {1.0f, ZKTest::kSamplePlayerClimbSpeed}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        params.SetFloat(ChrLadderMotionCtrl::kLadderMove, c.move);
        const Vector4 before = motion->GetPosition();
        Play(60);
        const Vector4 at = motion->GetPosition();
        EXPECT_NEAR(at.y - before.y, c.rise, 1e-3f);
        EXPECT_NEAR(at.x - before.x, 0.0f, 1e-4f);
        EXPECT_NEAR(at.z - before.z, 0.0f, 1e-4f);
        EXPECT_TRUE(states.IsActive(kLadder));
    }

    EXPECT_TRUE(requests.Send(ChrLadderMotionCtrl::kLadderDownEnd, 1));
    Play(1);
    EXPECT_TRUE(states.IsActive(kBasicMove));
    EXPECT_FALSE(states.IsActive(kLadder));
}

TEST_F(SamplePlayerLadder, TheTopEndRisesAndStepsForwardWhileTheLadderFadesOutThenWalks) {
    EXPECT_TRUE(requests.Send(ChrLadderMotionCtrl::kLadderStart, 1));
    Play(1);
    ASSERT_TRUE(states.IsActive(kLadder));
    const Vector4 top = motion->GetPosition();
    EXPECT_TRUE(requests.Send(ChrLadderMotionCtrl::kLadderUpEnd, 1));
    // The exit's frames but its last: the ladder state (which the ladder control holds the
    // character by) stays active while the exit fades in.
    const int frames = static_cast<int>(ZKTest::kSamplePlayerLadderExitTime * 60.0f + 0.5f);
    Play(frames - 2);
    EXPECT_TRUE(states.IsActive(kLadder));
    EXPECT_FALSE(states.IsActive(kBasicMove));
    Play(4);
    EXPECT_FALSE(states.IsActive(kLadder));
    // It has played to its end: basic movement again, the character up and forward by the exit's
    // rise and reach (the fade weighs each frame by its end, a thirtieth more).
    Play(1);
    EXPECT_TRUE(states.IsActive(kBasicMove));
    const Vector4 at = motion->GetPosition();
    EXPECT_NEAR(at.y - top.y, ZKTest::kSamplePlayerLadderExitRise, 0.05f * ZKTest::kSamplePlayerLadderExitRise);
    EXPECT_NEAR(at.z - top.z, ZKTest::kSamplePlayerLadderExitForward,
                0.05f * ZKTest::kSamplePlayerLadderExitForward);
    EXPECT_NEAR(at.x - top.x, 0.0f, 1e-4f);
    const Vector4 standing = motion->GetPosition();
    Play(30);
    EXPECT_NEAR(motion->GetPosition().y, standing.y, 1e-4f);
}

}  // namespace SamplePlayerLadderTest
