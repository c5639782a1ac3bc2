// Target coordination: the records' construction widths and the widths a record takes from the
// cache, the limits' ranges, the roles by order and width, the alert modes, the refresh rule, the
// member slots and counts, and the ten-record bound.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ClassLibrary/Core/Util/XorShiftRandom.h"
#include "Fixtures/FakeTargets.h"
#include "Fixtures/ChrAiTestCharacter.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Ai/AiCoordination.h"
#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"

namespace AiCoordinationTest {

// A character with its own target, and the AIs that attack it, each with a member record.
class CoordinationTest : public GameTestSupport::GameTest {
protected:
    // Held through unique_ptr in the attackers vector, so an element keeps its address when the
    // vector grows. That matters because the AI points at the character and at the row's bytes,
    // the member points at the AI, and the records link the member itself.
    struct Attacker {
        ZKTest::ChrAiTestCharacter character;
        std::vector<zk_uint8> row = std::vector<zk_uint8>(AiManager::kLogicComParamRowSize, 0);
        ChrAi ai{nullptr};
        AiCoordinationMember member;
    };
    // The order matters: the play must exist before its target manager can be used, and Cache
    // writes into the coordination's own array, so the coordination is made first.
    void SetUp() override {
        GameTest::SetUp();
        game = Start(kGameFlagCharacters | kGameFlagTargets);
        ASSERT_NE(game, nullptr);
        // The world's target table comes with the play's managers.
        game->CreatePlay(GameTestSupport::Frame(0.0f));
        ASSERT_NE(game->GetTargetManager(), nullptr);
        coordination = std::make_unique<AiCoordination>(&random);
        Cache(120.0f, 160.0f, 220.0f);
        // Records reach their target's character through the world's table.
        ZKTest::RegisterTarget(game->GetTargetManager(), &victimTarget);
    }
    // The coordination goes while the attackers still live, because its destruction clears the
    // links inside their members. A test may have reset it already, and a second reset of an empty
    // pointer does nothing. The target leaves the world's table before the game is torn down.
    void TearDown() override {
        coordination.reset();
        attackers.clear();
        ZKTest::UnregisterTarget(game->GetTargetManager(), &victimTarget);
        GameTest::TearDown();
    }
    // The cached threshold 0 (the roles follow every frame), period 5 and the three widths.
    void Cache(zk_float32 a, zk_float32 b, zk_float32 c, zk_float32 threshold = 0.0f) {
        // A record takes these values when it is opened, so a test that wants others calls Cache
        // before its first Add. Later calls leave an open record's widths as they are.
        zk_float32* cache = coordination->GetSharedCache();
        cache[0] = threshold;
        cache[1] = 5.0f;
        cache[2] = a;
        cache[3] = b;
        cache[4] = c;
    }
    // An attacker of the target at height y, its width, bucket and key, eligible or not.
    AiCoordinationMember& Add(zk_float32 width, bool eligible = false, zk_int32 bucket = 0, zk_float32 key = 0.0f,
                              zk_float32 y = 0.0f) {
        attackers.push_back(std::make_unique<Attacker>());
        Attacker& a = *attackers.back();
        a.character.Place(0.0f, y, 0.0f);
        // Byte 52 of the AI's parameter row is what makes a member eligible to be sent in during
        // an alert.
        a.row[52] = eligible ? 1 : 0;
        a.ai.character = &a.character;
        a.ai.comParam = a.row.data();
        a.member.ai = &a.ai;
        a.member.target.Set(&victimTarget);
        a.member.width = width;
        a.member.bucket = bucket;
        a.member.sortKey = key;
        // Joining comes last, because AddMember finds the record by the member's target and links
        // the member into the bucket set above.
        EXPECT_TRUE(coordination->AddMember(&a.member));
        return a.member;
    }
    // Roles re-assigned: the refresh time has run out.
    AiCoordinationRecord& Step(zk_float32 dt = 0.0f) {
        AiCoordinationRecord& record = *coordination->GetActiveList();
        // A negative timer counts as run out even with a dt of 0, so the roles are assigned again
        // without any time passing for the other timers. At least one member must have been added,
        // or there is no active record to step.
        record.refreshTimer = -1.0f;
        coordination->Update(dt);
        return record;
    }
    // Replaces the rolled limits with fixed ones. The timer of 100 outlasts the short steps of
    // these tests, so no new roll overwrites them before the roles are compared.
    void Limits(AiCoordinationRecord& record, zk_float32 l0, zk_float32 l1, zk_float32 l2) {
        record.limits[0].limit = l0;
        record.limits[1].limit = l1;
        record.limits[2].limit = l2;
        record.limitTimer = 100.0f;
    }

    GameManagerImp* game = nullptr;
    // The fixed seed gives the same draws in each run. The generator is declared before the
    // coordination that is handed its address, so it is also destroyed after it.
    XorShiftRandom random{11};
    std::unique_ptr<AiCoordination> coordination;
    ZKTest::ChrAiTestCharacter victim;
    ZKTest::FakeCharacterTarget victimTarget{&victim};
    std::vector<std::unique_ptr<Attacker>> attackers;
};

TEST_F(CoordinationTest, RecordsStartWithTheirWidthsAndAnOpenedRecordTakesTheCachedOnes) {
    AiCoordination fresh;
    const AiCoordinationRecord& record = fresh.GetRecord(0);
    EXPECT_EQ(record.widthA, 120.0f);
    EXPECT_EQ(record.widthB, 160.0f);
    EXPECT_EQ(record.widthC, 220.0f);
    // The threshold is kept squared, ready to compare with a squared distance: 5 becomes 25 here,
    // and the cached 3 becomes 9 below.
    EXPECT_EQ(record.moveThresholdSq, 25.0f);
    EXPECT_EQ(record.refreshPeriod, 5.0f);
    EXPECT_EQ(fresh.GetActiveList(), nullptr);

    // Four values that differ from the construction ones, so a record that kept its own widths
    // would show.
    Cache(10.0f, 20.0f, 30.0f, 3.0f);
    Add(25.0f);
    AiCoordinationRecord* opened = coordination->GetActiveList();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->widthA, 10.0f);
    EXPECT_EQ(opened->widthB, 20.0f);
    EXPECT_EQ(opened->widthC, 30.0f);
    EXPECT_EQ(opened->moveThresholdSq, 9.0f);
    // The entry has not been written yet, so it reads 0.
    EXPECT_EQ(coordination->GetSharedValue(0, 0), 0.0f);
    coordination->GetSharedCache()[17] = 4.0f;  // row 2000
    coordination->GetSharedCache()[51] = 6.0f;  // row 2406
    // The first argument counts hundreds and the second counts units above row 2000: (0, 0) is row
    // 2000 and (4, 6) is row 2406. The pair (5, 0) has no cached row and answers 0.
    EXPECT_EQ(coordination->GetSharedValue(0, 0), 4.0f);
    EXPECT_EQ(coordination->GetSharedValue(4, 6), 6.0f);
    EXPECT_EQ(coordination->GetSharedValue(5, 0), 0.0f);
}

// Destroying the coordination has to unlink its members, since they belong to the AIs and may live
// longer. New members go to the front of the list, so b pointed at a before the reset, and a stale
// link would show in b.next.
TEST_F(CoordinationTest, MembersThatOutliveTheCoordinationAreInNoRecord) {
    AiCoordinationMember& a = Add(10.0f);
    AiCoordinationMember& b = Add(10.0f);
    ASSERT_NE(a.owner, nullptr);
    coordination.reset();
    EXPECT_EQ(a.owner, nullptr);
    EXPECT_EQ(b.owner, nullptr);
    EXPECT_EQ(a.next, nullptr);
    EXPECT_EQ(b.next, nullptr);
}

// The ranges meet but do not cross: the first limit ends at 140 where the second begins, and the
// second ends at 190, below the fixed 220. The limits are therefore in ascending order after any
// roll, which the search for a role by width relies on.
TEST_F(CoordinationTest, TheLimitsStayInTheirRangesAndLastFifteenSeconds) {
    AiCoordinationRecord record;
    XorShiftRandom draws(3);
    for (zk_int32 i = 0; i < 500; ++i) {
        record.RollLimits(draws);
        EXPECT_GE(record.limits[0].limit, 60.0f);
        EXPECT_LE(record.limits[0].limit, 140.0f);
        EXPECT_GE(record.limits[1].limit, 140.0f);
        EXPECT_LE(record.limits[1].limit, 190.0f);
        EXPECT_EQ(record.limits[2].limit, 220.0f);
    }
    EXPECT_EQ(record.limits[1].role, 1u);
    // A roll adds the period to the timer instead of setting it, so 500 rolls without an update in
    // between leave 500 periods.
    EXPECT_FLOAT_EQ(record.limitTimer, 500 * AiCoordinationRecord::kLimitPeriod);
}

TEST_F(CoordinationTest, RolesFollowTheBucketsOrderAndAWidthThatReachesALimitTakesTheNextRole) {
    // In bucket order, then by ascending key; u before each member: 0, 50, 100, 150, 200, 250.
    AiCoordinationMember& late = Add(50.0f, false, 1, 0.0f);
    // The members are added out of order on purpose, so the roles can only come from the bucket
    // and the key. The sorted order is first, tie, second, late, farther, last; the empty bucket 3
    // adds no width.
    AiCoordinationMember& second = Add(50.0f, false, 0, 2.0f);
    AiCoordinationMember& first = Add(50.0f, false, 0, 1.0f);
    AiCoordinationMember& tie = Add(50.0f, false, 0, 2.0f);
    AiCoordinationMember& farther = Add(50.0f, false, 2, 0.0f);
    AiCoordinationMember& last = Add(50.0f, false, 4, 0.0f);
    AiCoordinationRecord& record = *coordination->GetActiveList();
    // A member takes the role of the first limit that its u is below. With these limits, u of 0
    // and 50 give role 0, 100 gives 1, 150 and 200 give 2, and 250 is past them all and gives 3.
    Limits(record, 100.0f, 150.0f, 220.0f);
    Step();
    EXPECT_EQ(first.role, 0u);
    // Equal keys keep their order in the bucket (tie was pushed in front of second, after it
    // in the sort).
    EXPECT_EQ(tie.role, 0u);
    EXPECT_EQ(second.role, 1u);  // u = 100 is not below limit 0
    // Here u is 150, equal to limit 1, and equality moves on to the next role as it did at limit
    // 0.
    EXPECT_EQ(late.role, 2u);
    EXPECT_EQ(farther.role, 2u);
    EXPECT_EQ(last.role, 3u);
}

TEST_F(CoordinationTest, AnAlertSendsOneEligibleMemberInAndHoldsTheOthersBack) {
    AiCoordinationMember& front = Add(10.0f, false, 0, 0.0f);
    AiCoordinationMember& eligible = Add(10.0f, true, 1, 0.0f);
    AiCoordinationMember& other = Add(10.0f, true, 2, 0.0f);
    AiCoordinationRecord& record = *coordination->GetActiveList();
    // The widths put the members at u of 0, 10 and 20, all below 100. By width alone each would
    // have role 0, so a role of 2 below can only come from the alert.
    Limits(record, 100.0f, 150.0f, 220.0f);
    victim.GetStatusRecord()->SetStatusFlag(ChrStatusFlag::OnLadder, true);
    Step();
    // Exact equality holds because the step that raised the alert had a dt of 0.
    EXPECT_EQ(record.alertTimer, AiCoordinationRecord::kAlertTime);
    // It is the first eligible member in bucket order. The member in bucket 2 is eligible too, but
    // one is enough, so it is held back with the rest.
    EXPECT_EQ(eligible.role, 0u);
    EXPECT_EQ(front.role, 2u) << "even the first in order is held back";
    EXPECT_EQ(other.role, 2u);

    // Still alerted (mode 2): members level with the target take their own roles.
    victim.GetStatusRecord()->SetStatusFlag(ChrStatusFlag::OnLadder, false);
    Step(0.5f);
    // Clearing the flag does not end the alert; the timer has to run down, and half a second is
    // not enough. All the characters stand at height 0, so they count as level with the target.
    EXPECT_GT(record.alertTimer, 0.0f);
    EXPECT_EQ(front.role, 0u);
    EXPECT_EQ(eligible.role, 0u);
}

// LadderAttached raises the alert just as OnLadder does. The u of 0 and 10 would give both members
// role 0, yet with nobody eligible there is no substitute and both are held at role 2.
TEST_F(CoordinationTest, WithNoEligibleMemberAnAlertGivesNobodyRoleZero) {
    AiCoordinationMember& a = Add(10.0f);
    AiCoordinationMember& b = Add(10.0f);
    AiCoordinationRecord& record = *coordination->GetActiveList();
    Limits(record, 100.0f, 150.0f, 220.0f);
    victim.GetStatusRecord()->SetStatusFlag(ChrStatusFlag::LadderAttached, true);
    Step();
    EXPECT_EQ(a.role, 2u);
    EXPECT_EQ(b.role, 2u);
}

TEST_F(CoordinationTest, ATargetStandingStillKeepsTheRolesUntilTheRefreshTimeRunsOut) {
    // This has to come before Add, since the record takes its threshold when it opens.
    Cache(120.0f, 160.0f, 220.0f, 5.0f);
    AiCoordinationMember& member = Add(10.0f);
    AiCoordinationRecord& record = *coordination->GetActiveList();
    Limits(record, 100.0f, 150.0f, 220.0f);
    // The assignment gives roles from 0 to 3, so a 7 that is still there shows that no assignment
    // ran.
    member.role = 7;
    record.refreshTimer = 1.0f;
    // The squared distance is 9 + 16 = 25, equal to the squared threshold. Equality does not count
    // as moved.
    victimTarget.position = {3.0f, 0.0f, 4.0f, 1.0f};  // exactly the threshold away
    coordination->Update(0.5f);
    EXPECT_EQ(member.role, 7u);
    // The timer goes from 1.0 to 0.5 in the first update and to -0.1 in this one, so the roles are
    // assigned although the target stood still.
    coordination->Update(0.6f);
    EXPECT_EQ(member.role, 0u);
    // The timer restarts at the full period of 5; the overrun of 0.1 is not carried over into it.
    EXPECT_FLOAT_EQ(record.refreshTimer, 5.0f);
    // Moved beyond the threshold: at once.
    member.role = 7;
    // The target has moved 5.1 since the last assignment, 26.01 squared against 25. The refresh
    // timer still has almost 5 seconds left, so the move alone causes the new roles.
    victimTarget.position = {3.0f, 0.0f, 9.1f, 1.0f};
    coordination->Update(0.1f);
    EXPECT_EQ(member.role, 0u);
}

TEST_F(CoordinationTest, SlotsAndCountsAndLeavingCloseTheRecordWithItsLastMember) {
    AiCoordinationMember& a = Add(10.0f);
    AiCoordinationMember& b = Add(10.0f);
    AiCoordinationRecord& record = *coordination->GetActiveList();
    EXPECT_EQ(a.owner, &record);
    record.SetMemberSlot(3, &a);
    // A slot counts as taken only for members other than its holder: a holds slot 3, so b is
    // refused and a is not. The empty slot 4 is free for b.
    EXPECT_TRUE(record.IsMemberSlotTakenByOther(3, &b));
    EXPECT_FALSE(record.IsMemberSlotTakenByOther(3, &a));
    EXPECT_FALSE(record.IsMemberSlotTakenByOther(4, &b));
    a.memberBytes[2] = 5;
    b.memberBytes[2] = 5;
    // The member passed last is left out of the count, so an AI can ask how many others share its
    // value; nullptr leaves nobody out.
    EXPECT_EQ(record.CountMembersWith(2, 5, &a), 1);
    EXPECT_EQ(record.CountMembersWith(2, 5, nullptr), 2);
    EXPECT_EQ(record.CountMembersWith(9, 0, nullptr), 0);

    // Leaving also empties the slot the member held, so the record keeps no pointer to it. The
    // second call finds no owner and is refused.
    EXPECT_TRUE(coordination->RemoveMember(&a));
    EXPECT_FALSE(coordination->RemoveMember(&a));
    EXPECT_EQ(a.owner, nullptr);
    EXPECT_EQ(record.memberSlots[3], nullptr);
    EXPECT_EQ(coordination->GetActiveList(), &record);
    EXPECT_TRUE(coordination->RemoveMember(&b));
    EXPECT_EQ(coordination->GetActiveList(), nullptr);
    // Closing does not destroy the record, which can still be read here. It is marked free and its
    // target is cleared, ready for another one.
    EXPECT_EQ(record.inUse, 0);
    EXPECT_EQ(record.target.GetTarget(), nullptr);
}

TEST_F(CoordinationTest, AMemberAlreadyInARecordIsRefusedAndTheListsStayIntact) {
    AiCoordinationMember& a = Add(10.0f, false, 1);
    AiCoordinationMember& b = Add(10.0f, false, 1);
    AiCoordinationRecord& record = *coordination->GetActiveList();
    // a is at the end of the list and b at its head, so both positions are tried. Linking the head
    // in again would make b its own successor, and a walk over the list would not end.
    EXPECT_FALSE(coordination->AddMember(&a));
    EXPECT_FALSE(coordination->AddMember(&b));
    EXPECT_EQ(record.members, &b);
    EXPECT_EQ(b.next, &a);
    EXPECT_EQ(a.next, nullptr);
    // The bucket chain is separate from the member list, so it is checked as well: b in front of
    // a, ending in null.
    EXPECT_EQ(record.buckets[1], &b);
    EXPECT_EQ(b.bucketNext, &a);
    EXPECT_EQ(a.bucketNext, nullptr);
    EXPECT_TRUE(coordination->RemoveMember(&a));
    EXPECT_TRUE(coordination->RemoveMember(&b));
    EXPECT_EQ(coordination->GetActiveList(), nullptr);
}

TEST_F(CoordinationTest, AnEleventhTargetAndMembersWithoutACharacterTargetAreRefused) {
    std::vector<std::unique_ptr<ZKTest::ChrAiTestCharacter>> characters;
    std::vector<std::unique_ptr<ZKTest::FakeCharacterTarget>> targets;
    // Sized once, because the records keep the members' addresses and a growing vector would move
    // them. One member more than there are records makes the last one the refused one.
    std::vector<AiCoordinationMember> members(AiCoordination::kRecordCount + 1);
    for (zk_int32 i = 0; i <= AiCoordination::kRecordCount; ++i) {
        characters.push_back(std::make_unique<ZKTest::ChrAiTestCharacter>());
        targets.push_back(std::make_unique<ZKTest::FakeCharacterTarget>(characters.back().get()));
        ZKTest::RegisterTarget(game->GetTargetManager(), targets.back().get());
        members[i].target.Set(targets.back().get());
        EXPECT_EQ(coordination->AddMember(&members[i]), i < AiCoordination::kRecordCount) << i;
    }
    EXPECT_EQ(members.back().owner, nullptr);
    // The three refusals differ in cause: a member without a target, no member, and a target that
    // is not a character's.
    AiCoordinationMember none;
    EXPECT_FALSE(coordination->AddMember(&none));
    EXPECT_FALSE(coordination->AddMember(nullptr));
    TargetMapCtrl mapTarget;
    AiCoordinationMember atMap;
    atMap.target.Set(&mapTarget);
    EXPECT_FALSE(coordination->AddMember(&atMap));
    // A second attacker of a coordinated target joins its record.
    AiCoordinationMember again;
    again.target.Set(targets[4].get());
    // This works although the records are all taken, because joining an open record needs no new
    // one.
    EXPECT_TRUE(coordination->AddMember(&again));
    EXPECT_EQ(again.owner, members[4].owner);
    // The members are locals that die before TearDown destroys the coordination. Resetting here
    // unlinks them while they still exist.
    coordination->ResetAll();
    EXPECT_EQ(coordination->GetActiveList(), nullptr);
    EXPECT_EQ(members[0].owner, nullptr);
    for (auto& target : targets) ZKTest::UnregisterTarget(game->GetTargetManager(), target.get());
}

TEST_F(CoordinationTest, ARecordWhoseTargetWentKeepsItsMembersUntilTheyLeave) {
    AiCoordinationMember& member = Add(10.0f);
    AiCoordinationRecord& record = *coordination->GetActiveList();
    // An inactive target no longer resolves, so the next update clears the record's reference to
    // it but leaves the record open for its members.
    victimTarget.active = false;
    coordination->Update(0.1f);
    EXPECT_EQ(record.target.GetTarget(), nullptr);
    EXPECT_EQ(member.owner, &record);
    EXPECT_EQ(coordination->GetActiveList(), &record);
    // With its own target cleared as well, the member can only be found through its owner, so
    // leaving must not look the record up by target.
    member.target.Clear();
    EXPECT_TRUE(coordination->RemoveMember(&member));
    EXPECT_EQ(coordination->GetActiveList(), nullptr);
}

}  // namespace AiCoordinationTest
