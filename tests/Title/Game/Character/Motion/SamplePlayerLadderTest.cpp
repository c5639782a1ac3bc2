// The sample player's network as the ladder motion member drives it: the member's parameters and
// requests resolve, "LadderStart" leaves basic movement for the ladder state the ladder control
// tests (with its idle inside), the climb rises only while "LadderMove" asks for it, and
// "LadderDownEnd" gives basic movement back.
#include <gtest/gtest.h>

#include "Title/Game/Character/Motion/SamplePlayerNetworkTestSupport.h"
#include "Title/Source/Game/Character/Motion/ChrLadderMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/PlayerMorphemeNodeCtrl.h"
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

}  // namespace SamplePlayerLadderTest
