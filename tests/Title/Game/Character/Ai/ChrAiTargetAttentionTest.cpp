// The AI's attention member: the role steps and their delays, the hit cooldown, the sort key and
// the member-byte count without a record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Fixtures/ChrAiTestCharacter.h"
#include "Fixtures/FakeTargets.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiGeneratorLink.h"
#include "Title/Source/Game/Character/Ai/ChrAiStandIns.h"
#include "Title/Source/Game/Character/Ai/ChrAiTargetAttention.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace ChrAiTargetAttentionTest {

// An attention member of an AI at the origin with a registered target 10 m ahead, in a world
// whose shared parameters give each delay its own value.
class AttentionTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A fatal assertion inside the base SetUp returns from that method alone, so this check
        // has to stop the derived one before it uses a game that was never made.
        if (HasFatalFailure()) return;
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->GetAiManager(), nullptr);
        // Rows 1500 to 1507 become 0.1 to 0.8: id 1502 gives 0.1 * (1502 - 1499) = 0.3. No two
        // rows share a value, so an expected stepDelay names the row it was read from.
        for (zk_int32 id = 1500; id <= 1507; ++id) Shared(id, 0.1f * static_cast<zk_float32>(id - 1499));
        Shared(1600, 1.0f);
        other.Place(0.0f, 0.0f, 10.0f);
        target.position = target.targetPoint = {0.0f, 0.0f, 10.0f, 1.0f};
        ZKTest::RegisterTarget(game->GetTargetManager(), &target);
        ai.character = &own;
        ASSERT_TRUE(attention.Initialize(&ai));
        attention.target.Set(&target);
        attention.owner = &record;
    }
    // Undoes SetUp from its end: the attention member lets go of the record and the target before
    // the target leaves the manager, and the base tear-down runs last because the manager is
    // reached through the game.
    void TearDown() override {
        attention.owner = nullptr;
        attention.target.Set(nullptr);
        ZKTest::UnregisterTarget(game->GetTargetManager(), &target);
        GameTest::TearDown();
    }
    // Writes straight into the coordination's cache, at the index where kSharedCacheIds holds the
    // id. An id that the table lacks changes nothing and raises no failure.
    void Shared(zk_int32 id, zk_float32 value) {
        for (zk_int32 i = 0; i < AiCoordination::kSharedCacheCount; ++i)
            if (AiManager::kSharedCacheIds[i] == id) game->GetAiManager()->GetCoordination().GetSharedCache()[i] = value;
    }
    // Steps of dt until the active role changes (at most n); the time it took.
    zk_float32 TimeToNextRole(zk_float32 dt = 0.05f, int n = 100) {
        const zk_int32 before = attention.activeRole;
        zk_float32 elapsed = 0.0f;
        // The returned time includes the step that made the change. If the role stays the same,
        // the loop ends after n steps, 5 s by default, without a failure, so callers check
        // activeRole themselves.
        for (int i = 0; i < n && attention.activeRole == before; ++i) {
            attention.Update(dt);
            elapsed += dt;
        }
        return elapsed;
    }

    GameManagerImp* game = nullptr;
    ZKTest::ChrAiTestCharacter own;
    ZKTest::ChrAiTestCharacter other;
    ZKTest::FakeCharacterTarget target{&other};
    ChrAi ai{nullptr};
    AiCoordinationRecord record;
    ChrAiTargetAttention attention;
};

TEST_F(AttentionTest, TheActiveRoleClimbsOneStepAtATimeAfterEachDelayOnceTheCooldownIsOver) {
    attention.upCooldown = 0.5f;
    attention.role = 3;
    const zk_float32 first = TimeToNextRole();
    EXPECT_EQ(attention.activeRole, 1);
    EXPECT_GT(first, 0.5f) << "no upward step during the cooldown";
    // 0.1f times 1 is exact, so plain equality holds here; the products behind the other rows may
    // round, hence the float comparison.
    EXPECT_EQ(attention.stepDelay, 0.1f) << "row 1500";
    TimeToNextRole();
    EXPECT_EQ(attention.activeRole, 2);
    EXPECT_FLOAT_EQ(attention.stepDelay, 0.3f) << "row 1502";
    TimeToNextRole();
    EXPECT_EQ(attention.activeRole, 3);
    EXPECT_FLOAT_EQ(attention.stepDelay, 0.6f) << "row 1505";

    // Assigned 0: straight to 0 after the delay of role 3's drop.
    attention.role = 0;
    TimeToNextRole();
    EXPECT_EQ(attention.activeRole, 0);
    EXPECT_FLOAT_EQ(attention.stepDelay, 0.8f) << "row 1507";
}

TEST_F(AttentionTest, AHitBlocksUpwardStepsAndAFallingAssignmentCancelsAPendingStep) {
    // Equal active and pending roles mean that no step is under way, and a cooldown below zero
    // lets the next Update begin a climb.
    attention.activeRole = attention.pendingRole = 1;
    attention.upCooldown = -1.0f;
    attention.role = 3;
    // 0.01 s is far below the shortest delay of 0.1 s, so an Update here can choose or replace the
    // pending role but cannot complete a step.
    attention.Update(0.01f);
    EXPECT_EQ(attention.pendingRole, 2);
    attention.role = 0;
    attention.Update(0.01f);
    EXPECT_EQ(attention.pendingRole, 0) << "a drop replaces the pending climb";
    // Climbing from 2 to 3 while the assignment falls to 1: the step is cancelled.
    attention.activeRole = 2;
    attention.pendingRole = 3;
    attention.stepTime = 0.0f;
    attention.role = 1;
    // Takes two updates, unlike the fall to 0 above: the first puts the pending role back to the
    // active 2, the second starts the drop to 1 with that drop's own delay.
    attention.Update(0.01f);
    EXPECT_EQ(attention.activeRole, 2);
    EXPECT_EQ(attention.pendingRole, 2);
    attention.Update(0.01f);
    EXPECT_EQ(attention.pendingRole, 1) << "then a step down";
    EXPECT_FLOAT_EQ(attention.stepDelay, 0.4f) << "row 1503";

    attention.role = 3;
    attention.OnDamaged(&other);
    EXPECT_EQ(attention.role, 0u);
    EXPECT_EQ(attention.upCooldown, 1.0f) << "row 1600";
    attention.OnDamaged(nullptr);
    EXPECT_EQ(attention.upCooldown, 1.0f) << "no attacker: nothing";
}

TEST_F(AttentionTest, TheSortKeyMultipliesAngleDistanceHpAndTheCappedHomeFactor) {
    Shared(1700, 0.0f);
    Shared(1701, 2.0f);
    Shared(1702, 1.0f);
    // The target faces away from the AI: the full angle.
    target.direction = {0.0f, 0.0f, 1.0f, 0.0f};
    ai.generatorLink->homePosition = {0.0f, 0.0f, 0.0f, 1.0f};
    // A step of zero seconds recomputes the factors without adding time. The key is angle 2 x
    // distance 10 x home 1 = 20, which leaves 1 for the hit point factor.
    attention.Update(0.0f);
    EXPECT_NEAR(attention.targetDistance, 10.0f, 1e-4f);
    EXPECT_NEAR(attention.angleFactor, 2.0f, 1e-4f);
    EXPECT_EQ(attention.homeFactor, 1.0f) << "at home";
    EXPECT_NEAR(attention.sortKey, 20.0f, 1e-3f);
    // 120 m from home with a radius of 60: 4 x 2 + 1, capped at 2 + 1.
    ai.generatorLink->homePosition = {120.0f, 0.0f, 0.0f, 1.0f};
    attention.Update(0.0f);
    EXPECT_EQ(attention.homeFactor, 3.0f);
    // (30 / 60) squared is 0.25, times 2 is 0.5, below the cap of 2, so the factor is 1.5. The
    // distance runs from the AI at the origin, not from the target 10 m ahead.
    ai.generatorLink->homePosition = {30.0f, 0.0f, 0.0f, 1.0f};
    attention.Update(0.0f);
    EXPECT_NEAR(attention.homeFactor, 1.5f, 1e-5f) << "a quarter of the radius squared";
    attention.SetWidthScale(2.0f);
    attention.Update(0.0f);
    EXPECT_EQ(attention.GetWidth(), attention.baseWidth * 2.0f);
}

TEST_F(AttentionTest, WithoutARecordOnlyTheMemberItselfCountsAndOnlyWhenAsked) {
    attention.owner = nullptr;
    attention.SetMemberByte(3, 7);
    attention.SetMemberByte(9, 7);
    // With no owner there are no other members to look through, so the answer is 0 or 1, and the
    // last argument decides whether the member itself is counted.
    EXPECT_EQ(attention.CountMembersWith(3, 7, true), 1);
    EXPECT_EQ(attention.CountMembersWith(3, 7, false), 0);
    EXPECT_EQ(attention.CountMembersWith(3, 6, true), 0);
    EXPECT_FALSE(attention.IsMemberSlotTakenByOther(0));
    attention.role = 3;
    attention.Update(1.0f);
    EXPECT_EQ(attention.activeRole, 0) << "no record: no role step";
}

// The AI's hearing, in the same world: the row's scale and level, the point kept, the angle.
TEST_F(AttentionTest, AHeardSoundKeepsItsPointAndItsAngleFromTheForwardAxis) {
    EXPECT_FALSE(ai.FindHeardSound()) << "no row";
    std::vector<zk_uint8> row(AiManager::kLogicComParamRowSize, 0);
    const zk_float32 scale = 1.0f;
    const zk_int32 level = 1;
    // The row is raw bytes with fields at fixed offsets; memcpy writes them without asking for
    // alignment.
    std::memcpy(row.data() + ChrAi::kRowHearingScale, &scale, sizeof scale);
    std::memcpy(row.data() + ChrAi::kRowHearingLevel, &level, sizeof level);
    ai.comParam = row.data();
    EXPECT_FALSE(ai.FindHeardSound()) << "nothing to hear";
    game->GetAiManager()->AddSound(&other, {3.0f, 1.0f, 3.0f, 1.0f}, 10, 10.0f);
    ASSERT_TRUE(ai.FindHeardSound());
    EXPECT_EQ(ai.heardSoundPoint.x, 3.0f);
    EXPECT_EQ(ai.heardSoundPoint.z, 3.0f);
    // Equal x and z give 45 degrees. The height of 1 plays no part: measured in three dimensions
    // the angle would be about 46.5.
    EXPECT_NEAR(ai.GetHeardSoundAngle(), 45.0f, 1e-3f);
    ai.heardSoundPoint = {0.0f, 0.0f, -2.0f, 1.0f};
    EXPECT_NEAR(ai.GetHeardSoundAngle(), 180.0f, 1e-3f);
    // The row is local to this test while the AI belongs to the fixture, so the pointer is dropped
    // before the vector is freed.
    ai.comParam = nullptr;
}

}  // namespace ChrAiTargetAttentionTest
