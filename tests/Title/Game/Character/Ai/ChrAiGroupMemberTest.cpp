// The AI's group membership: the join, the shared values and target, the member questions, the
// formation slots and the leader's probe against the world.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Fixtures/ChrAiTestCharacter.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/World/MapBodyTestSupport.h"
#include "Title/Source/Game/Map/MapStandIns.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiGroupMember.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Physics/PXUserData.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace ChrAiGroupMemberTest {

constexpr zk_float32 kTolerance = 1e-4f;

// AIs on characters (facing +z unless turned) in a world in play with an AI manager and physics.
class GroupMemberTest : public GameTestSupport::GameTest {
protected:
    // The character is declared before the AI that points at it, so it is destroyed after it.
    struct Member {
        ZKTest::ChrAiTestCharacter character;
        ChrAi ai{nullptr};
        ChrAiGroupMember& group() { return ai.GetGroupMember(); }
    };
    void SetUp() override {
        GameTest::SetUp();
        if (HasFatalFailure()) return;
        // Map bodies name their entity through the physics module's user-data classes.
        RegisterTitlePhysicsModule();
        RegisterTitleMapModule();
        RegisterTitleCharacterModule();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->GetAiManager(), nullptr);
    }
    void TearDown() override {
        // Bodies and members go while the world, its physics and the AI manager still exist; the
        // base class takes those down afterwards.
        bodies.Clear();
        members.clear();
        GameTest::TearDown();
    }
    // The height comes last here, although Place takes it second. The zero-length Update makes the
    // AI join the group, so indices follow the order of the Add calls and the first one added is
    // the leader, index 0.
    Member& Add(zk_float32 x, zk_float32 z, zk_float32 y = 0.0f) {
        members.push_back(std::make_unique<Member>());
        Member& m = *members.back();
        m.character.Place(x, y, z);
        m.ai.character = &m.character;
        m.group().Update(0.0f);
        return m;
    }

    GameManagerImp* game = nullptr;
    // Held by pointer so that growing the vector never moves a member: references returned by Add
    // and the AI's pointer to its character stay valid.
    std::vector<std::unique_ptr<Member>> members;
    MapBodyTestSupport::MapBodies bodies;
};

TEST_F(GroupMemberTest, MembersJoinOnceShareValuesAndAnswerWithoutAGroupAsNone) {
    // Never updated, so it never joined. Each question has to answer without a group: -1 for a
    // shared value, 0 for the count and null for characters and targets.
    ChrAiGroupMember alone;
    EXPECT_EQ(alone.GetSharedValue(0), -1);
    EXPECT_EQ(alone.GetMemberCount(), 0);
    EXPECT_EQ(alone.GetLeaderCharacter(), nullptr);
    EXPECT_EQ(alone.GetGroupTarget(), nullptr);
    EXPECT_FALSE(alone.IsAnyMemberInRange(100.0f, true));
    EXPECT_EQ(alone.GetFormationPoint().x, 0.0f);

    Member& a = Add(0.0f, 0.0f);
    EXPECT_EQ(a.group().joined, 1);
    EXPECT_EQ(a.group().GetMemberCount(), 1);
    EXPECT_FALSE(a.group().IsAnyMemberInRange(100.0f, true)) << "one member: no other";
    EXPECT_FALSE(a.group().IsAnyMemberInRange(0.0f, false));
    Member& b = Add(3.0f, 4.0f);
    // A second Update must not add the member again, or the count below would be 3.
    b.group().Update(0.1f);
    EXPECT_EQ(a.group().GetMemberCount(), 2) << "joined once";
    EXPECT_EQ(b.group().index, 1);
    EXPECT_EQ(b.group().GetLeaderCharacter(), &a.character);
    b.group().SetSharedValue(2, 9, false);
    EXPECT_EQ(a.group().GetSharedValue(2), 9);
    // Gives value 0 something other than 0, so the reset caused by the deactivation can be seen.
    a.group().SetSharedValue(0, 5, false);
    b.ai.Deactivate();
    EXPECT_EQ(a.group().GetSharedValue(0), 0) << "a deactivated member resets value 0";
    EXPECT_EQ(a.group().GetMemberCount(), 1);
    // A member that has left cannot take the lead, so the remaining one keeps index 0.
    b.group().BecomeLeader();
    EXPECT_EQ(a.group().index, 0) << "not in the group any more";
}

TEST_F(GroupMemberTest, MemberQuestionsMeasureFromTheOwnForwardDirection) {
    Member& self = Add(0.0f, 0.0f);
    Add(3.0f, 4.0f);    // index 1: 5 m, right-forward
    Add(-10.0f, 0.0f);  // index 2: 10 m, on the left
    EXPECT_NEAR(self.group().GetMemberDistance(1), 5.0f, kTolerance);
    // No member has index 7; the answer is 0, which a caller cannot tell from a member standing on
    // the same spot.
    EXPECT_EQ(self.group().GetMemberDistance(7), 0.0f);
    EXPECT_NEAR(self.group().GetMemberAngle(2), 1.5707964f, kTolerance);
    // Right of the forward direction the signed angle is negative and comes back as 2pi - a.
    EXPECT_NEAR(self.group().GetMemberBearing(1), ChrAiGroupMember::kTwoPi - std::atan2(3.0f, 4.0f), kTolerance);
    EXPECT_NEAR(self.group().GetMemberBearing(2), 1.5707964f, kTolerance);
    // The flag works the other way round from the range and angle questions: false asks for a
    // member inside the bearings, here the one at 1.57. With true it asks for one outside, and
    // both 1.57 and 5.64 lie between 1 and 6.
    EXPECT_TRUE(self.group().IsAnyMemberInBearing(1.0f, 2.0f, false));
    EXPECT_FALSE(self.group().IsAnyMemberInBearing(1.0f, 6.0f, true));
    // True asks for a member within the distance, the limit included; false asks for one strictly
    // beyond it, so 10 m is not beyond 10.
    EXPECT_TRUE(self.group().IsAnyMemberInRange(5.0f, true));
    EXPECT_FALSE(self.group().IsAnyMemberInRange(4.9f, true));
    EXPECT_TRUE(self.group().IsAnyMemberInRange(9.9f, false));
    EXPECT_FALSE(self.group().IsAnyMemberInRange(10.0f, false));
    // The angle is unsigned: 0.64 for the member on the right and 1.57 for the one on the left.
    // One lies within 0.7, and neither lies beyond 1.6.
    EXPECT_TRUE(self.group().IsAnyMemberInAngle(0.7f, true));
    EXPECT_FALSE(self.group().IsAnyMemberInAngle(1.6f, false));
}

TEST_F(GroupMemberTest, FormationSlotsByModeAndWhich) {
    Member& leader = Add(0.0f, 0.0f);
    Member& second = Add(5.0f, 0.0f);
    Member& third = Add(9.0f, 0.0f);
    // Any member can set the formation for the whole group. Mode 2 multiplies the distance by the
    // member's index, giving 0, 2 and 4 m, and the 90 degrees are stored as radians.
    third.group().SetGroupFormation(ChrAiGroupMember::kWhichAll, 2, 2.0f, 90.0f);
    const ChrAiGroupMember* all[] = {&leader.group(), &second.group(), &third.group()};
    for (zk_int32 i = 0; i < 3; ++i) {
        EXPECT_EQ(all[i]->formationActive, 1);
        EXPECT_EQ(all[i]->distance, 2.0f * static_cast<zk_float32>(i)) << "index x distance";
        EXPECT_NEAR(all[i]->angle, 1.5707963f, kTolerance);
    }
    second.group().SetGroupFormation(ChrAiGroupMember::kWhichSelf, 0, 3.0f, 0.0f);
    EXPECT_EQ(second.group().distance, 3.0f);
    // A plain number as the first argument is a member index, here the third member. Mode 1 keeps
    // the distance as given and draws the angle between 0 and the 180 degrees.
    leader.group().SetGroupFormation(2, 1, 4.0f, 180.0f);
    EXPECT_EQ(third.group().distance, 4.0f);
    EXPECT_GE(third.group().angle, 0.0f);
    EXPECT_LT(third.group().angle, 3.1416f) << "a random share of the angle";
    EXPECT_EQ(second.group().distance, 3.0f) << "only the member of that index";
    leader.group().SetGroupFormation(9, 0, 1.0f, 0.0f);
    EXPECT_EQ(second.group().distance, 3.0f) << "no such member: nothing";
}

TEST_F(GroupMemberTest, TheProbeRunsEveryTwoSecondsFromTheLeaderAndStopsAtAWall) {
    ASSERT_NE(game->GetPhysicsWorld(), nullptr);
    bodies.SetWorld(game->GetPhysicsWorld());
    Member& leader = Add(0.0f, 0.0f);
    Member& self = Add(0.0f, -3.0f);
    self.group().SetFormation(0, 6.0f, 0.0f);
    leader.group().SetFormation(0, 6.0f, 0.0f);
    // The timer starts out expired, so the first Update probes at once and leaves 1.9 s until the
    // next probe.
    self.group().Update(0.1f);
    EXPECT_NEAR(self.group().offset.z, 6.0f, kTolerance) << "ahead of the leader, nothing in the way";
    EXPECT_NEAR(self.group().formationTimer, 2.0f - 0.1f, kTolerance);
    // The point is the leader's position plus the offset, so the member's own place at z = -3 does
    // not enter into it.
    Vector4 point = self.group().GetFormationPoint();
    EXPECT_NEAR(point.z, 6.0f, kTolerance);
    leader.group().Update(5.0f);
    EXPECT_EQ(leader.group().formationTimer, 0.0f) << "the leader never probes";
    EXPECT_EQ(leader.group().GetFormationPoint().z, 0.0f) << "the leader's point is its own position";

    MapEntity wall;
    // The wall's near side is at 4 - 0.5 = 3.5, between the bounds checked below. It is centred at
    // height 0.7, where the probe meets it, yet the stored offset keeps a height of 0.
    ASSERT_TRUE(bodies.Add(&wall, {0.0f, 0.7f, 4.0f, 0.5f}));
    self.group().Update(1.0f);
    EXPECT_NEAR(self.group().offset.z, 6.0f, kTolerance) << "within the period: kept";
    // 1.9 s were left after the first probe: the step before brought that to 0.9, and this one
    // takes it past 0, so the probe runs again and finds the wall.
    self.group().Update(1.0f);
    EXPECT_GT(self.group().offset.z, 3.0f);
    EXPECT_LT(self.group().offset.z, 3.6f) << "the hit point in front of the wall";
    EXPECT_EQ(self.group().offset.y, 0.0f);
}

TEST_F(GroupMemberTest, TheProbeIsNeverShortenedByTheMembersOwnBody) {
    ASSERT_NE(game->GetPhysicsWorld(), nullptr);
    bodies.SetWorld(game->GetPhysicsWorld());
    Member& leader = Add(0.0f, 0.0f);
    Member& self = Add(0.0f, -3.0f);
    leader.group().SetFormation(0, 6.0f, 0.0f);
    self.group().SetFormation(0, 6.0f, 0.0f);
    // The member's own body stands in the probe's way; another character's body further on.
    ASSERT_TRUE(bodies.AddNamed(std::make_unique<PXUserDataCharacterCtrl>(&self.character), {0.0f, 0.7f, 3.0f, 0.5f}));
    // Both bodies in this test carry the same user-data class, so the probe has to tell them apart
    // by the character named in it, not by the type.
    self.group().Update(0.1f);
    EXPECT_NEAR(self.group().offset.z, 6.0f, kTolerance) << "its own body does not stop it";
    ZKTest::ChrAiTestCharacter other;
    ASSERT_TRUE(bodies.AddNamed(std::make_unique<PXUserDataCharacterCtrl>(&other), {0.0f, 0.7f, 5.0f, 0.5f}));
    // Two seconds use up the remaining 1.9 and force a new probe. The near side of the other body
    // is at 5 - 0.5 = 4.5, while the own body at 3 is still passed over.
    self.group().Update(2.0f);
    EXPECT_GT(self.group().offset.z, 4.0f);
    EXPECT_LT(self.group().offset.z, 4.6f) << "the hit point in front of the other character";
    // The other character is local to this test and is gone before TearDown, so the body that
    // names it is removed first.
    bodies.Clear();
}

}  // namespace ChrAiGroupMemberTest
