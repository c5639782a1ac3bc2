// The damage actions: motion offsets and overwrite priorities, hit back levels, a second action
// before the animation update (dropped, forced, the unspent push), row replacement and the type-20
// rule, reaction times and recovery words, hit stops, guarded and critical reactions, and
// network requests that count only for a remotely driven character.
#include "Title/Source/Game/Character/Damage/ChrDamageActionPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "Fixtures/DamageParamWriter.h"
#include "Title/Game/Character/ChrDamageActionTestSupport.h"
#include "Title/Game/World/Entity/EntityHandleTestSupport.h"
#include "Title/Game/Character/Damage/ChrDamagePlayServicesRecorder.h"
#include "Title/Source/Game/Character/Damage/ChrDownActionCtrl.h"
#include "Title/Source/Game/Character/Damage/ChrHitReactionRecord.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"
#include "Title/Source/Game/World/Hit/HitReactions.h"

namespace ChrDamageActionPlayerTestDetail {

using ChrDamageActionTestSupport::TestCharacter;
using P = ChrDamageActionPlayer;
using ZKTest::ChrParamRow;

// Row 300 points at control row 1, which has a reaction time of 0.4; the two break rows point at
// control row 2, which has 0.9. A wrong row replacement therefore shows up in the reaction time as
// well as in the push.
constexpr zk_int32 kPlainRow = 300;
constexpr zk_int32 kPlainControl = 1;
constexpr zk_int32 kBreakControl = 2;

// Offset 0 names the control row, float 40 is the push, and bit 1 of byte 101 lets an action
// replace a running one whatever the priorities say. Row 301 is the row here that sets that bit.
ChrParamRow DamageRow(zk_uint32 id, zk_int32 control, zk_float32 push, zk_uint8 flags = 0) {
    ChrParamRow row(id, ZKTest::kDamageParamRowSize);
    row.I32(0, control).F32(40, push).U8(50, 3).U8(93, 7).U8(101, flags);
    return row;
}
// The values differ so that a result can be traced to its field: 55 is the motion parameter, float
// 36 the knock back height 0.75, float 56 the guard push length 2.0, float 64 its deceleration,
// float 68 its delay, and float 188 the percentage the distance factor adds to the push.
ChrParamRow ControlRow(zk_uint32 id, zk_float32 reaction) {
    ChrParamRow row(id, ZKTest::kDamageCtrlParamRowSize);
    row.U8(0, 9).I32(12, 55).F32(24, 1.5f).F32(36, 0.75f).F32(44, reaction).F32(56, 2.0f).F32(64, 0.5f);
    row.F32(68, 0.25f).F32(188, 50.0f);
    return row;
}

// Every test on this fixture gets a fresh player bound to one living, locally driven character,
// with the damage tables loaded and a recorder standing in for the game's services. Tests either
// call ApplyReaction directly or fill the manipulator or target record and run UpdatePlaying.
class DamagePlayTest : public EntityHandleTestSupport::HandleWorldTest {
protected:
    // The base world must come first, because the tables attach to the hit manager of its game
    // object. A failed ASSERT_TRUE here ends the set-up and keeps the test body from running, so
    // no test goes on with half-loaded tables.
    void SetUp() override {
        HandleWorldTest::SetUp();
        SetChrDamagePlayServices(&services);
        tables.Attach(game->GetAttackHitManager());
        ASSERT_TRUE(
            tables.Deliver(DamageParamContainer::kPlayerDamageParam,
                           {DamageRow(kPlainRow, kPlainControl, 2.0f), DamageRow(301, kPlainControl, 1.0f, 1),
                            DamageRow(P::kRowStaminaBreak, kBreakControl, 0.5f),
                            DamageRow(P::kRowGuardBreak, kBreakControl, 0.5f)}));
        ASSERT_TRUE(tables.Deliver(DamageParamContainer::kDamageCtrlParam,
                                   {ControlRow(kPlainControl, 0.4f), ControlRow(kBreakControl, 0.9f)}));
        // Byte i holds i + 1, so among the low types a higher number wins: type 8 has priority 9
        // and type 0 has priority 1. The tests on second actions depend on this rising order.
        ChrParamRow overwrite(0, 27);
        for (zk_uint32 i = 0; i < 27; ++i) overwrite.U8(i, static_cast<zk_uint8>(i + 1));
        ASSERT_TRUE(tables.Deliver(DamageParamContainer::kDamageOverWriteParam, {overwrite}));
        chr = std::make_unique<TestCharacter>();
        // Types 4 and 10 take the push 3.0 and the reaction time 0.8 from here. The recovery words
        // are 0.3 for type 4 and 0.6 for type 10, 1.2 is the reaction time of type 9, and 0.5 is
        // the limit for type 12.
        chr->common.F32(368, 3.0f).F32(372, 0.8f).F32(376, 0.3f).F32(388, 0.6f).F32(240, 1.2f).F32(380, 0.5f);
        chr->common.F32(428, 0.1f).F32(772, 1.0f);
        // Stamina above zero keeps type 20 from turning into type 22; the test of that rule sets
        // its own value.
        chr->GetGaugeRecord()->stamina.value = 50.0f;
        player.BindPlayer(chr.get());
    }
    // The services pointer is cleared because the recorder is a member of the fixture and dies
    // with it. The character goes before the tables and the world it was made in, and TearDown
    // also runs after a failed set-up, when chr may still be null.
    void TearDown() override {
        chr.reset();
        tables.Shutdown();
        SetChrDamagePlayServices(nullptr);
        HandleWorldTest::TearDown();
    }
    // Builds an accepted, unguarded hit (guard result 1; the tests use 2 for a guarded and 4 for a
    // critical one). With distance factor 1 and the control row's 50, a push grows by half: 2.0
    // becomes 3.0. The front/back byte and the request angle disagree on purpose, so the resulting
    // angle tells which one was used. The rows are looked up by id, so the tables must be loaded
    // first.
    ChrReactionToApply Taken(zk_int32 type, zk_int32 damageRow = kPlainRow) {
        ChrReactionToApply r;
        r.guardResult = 1;
        r.damageRowId = damageRow;
        r.damageRow = FindDamageParamRow(damageRow);
        r.controlRowId = kPlainControl;
        r.controlRow = FindDamageSubParamRow(kPlainControl);
        r.direction = {0.0f, 0.0f, 1.0f, 0.0f};
        r.type = type;
        r.distanceFactor = 1.0f;
        r.frontBack = 4;
        r.requestAngle = 0.5f;
        return r;
    }

    RecordingChrDamagePlayServices services;
    ZKTest::DamageTableLoader tables;
    std::unique_ptr<TestCharacter> chr;
    ChrDamageActionPlayer player;
};

TEST(DamagePlayTables, MotionOffsetsAndOverwritePriorities) {
    // Pairs of type and offset. Type 23 and the negative type lie outside the known types and must
    // give 0 instead of reading past a table.
    const zk_int32 offsets[][2] = {{0, 10},   {6, 60},   {9, 140},  {17, 310}, {19, 95},
                                   {20, 120}, {21, 100}, {22, 121}, {23, 0},   {-1, 0}};
    for (const auto& o : offsets) EXPECT_EQ(P::MotionOffset(o[0]), o[1]) << o[0];
    // The function works on raw bytes, so no table is needed. Types 20 and 22 both read byte 13,
    // which means that turning 20 into 22 leaves the priority as it was.
    zk_uint8 row[27];
    for (zk_uint8 i = 0; i < 27; ++i) row[i] = static_cast<zk_uint8>(i + 1);
    // The byte each type reads, plus 1; 0 for types without one.
    const zk_int32 priorities[][2] = {{0, 1},   {8, 9},   {9, 16},  {14, 21}, {15, 0},  {16, 0}, {17, 26},
                                      {18, 27}, {19, 10}, {20, 14}, {21, 0},  {22, 14}, {23, 0}};
    for (const auto& p : priorities) EXPECT_EQ(P::OverwritePriority(row, p[0]), p[1]) << p[0];
    EXPECT_EQ(P::OverwritePriority(nullptr, 3), 0);
}

TEST(DamagePlayTables, HitBackLevelsAndMissingRows) {
    // The matrix turns a kind into a level, and a level picks a pair of floats. Kind 2 gives level
    // 2, whose pair starts at levels[4] = 2.1. Kinds 6 and -1 lie outside the matrix and fall back
    // to level 3 (3.1), while kind 3 names level 7, which has no pair, and gives 1.0.
    zk_int32 matrix[6] = {0, 1, 2, 7, 4, 4};
    zk_float32 levels[10] = {0.1f, 0.2f, 1.1f, 1.2f, 2.1f, 2.2f, 3.1f, 3.2f, 4.1f, 4.2f};
    struct Case {
        zk_int32 kind;
        zk_float32 first;
    } cases[] = {{0, 0.1f}, {2, 2.1f}, {6, 3.1f}, {-1, 3.1f}, {3, 1.0f}};
    for (const Case& c : cases) {
        ChrStatusRecord status;
        P::SetHitBack(&status, matrix, levels, c.kind);
        EXPECT_FLOAT_EQ(status.hitBackPair[0], c.first) << c.kind;
        EXPECT_TRUE(status.GetStatusFlag(ChrStatusFlag::HitBack));
    }
    ChrStatusRecord status;
    // The 5.0 is a marker: if either table is missing, the pair and the flag must both stay
    // untouched.
    status.hitBackPair[0] = 5.0f;
    P::SetHitBack(&status, nullptr, levels, 0);
    P::SetHitBack(&status, matrix, nullptr, 0);
    EXPECT_EQ(status.hitBackPair[0], 5.0f);
    EXPECT_FALSE(status.GetStatusFlag(ChrStatusFlag::HitBack));
}

TEST_F(DamagePlayTest, ATakenHitWritesTheDamageRecordPushAndReactionTime) {
    player.ApplyReaction(Taken(3));
    ChrStatusRecord& s = chr->status;
    EXPECT_EQ(s.damageLatchByte, 1);
    EXPECT_TRUE(s.GetStatusFlag(ChrStatusFlag::DamageStart));
    EXPECT_TRUE(s.GetStatusFlag(ChrStatusFlag::Damage));
    EXPECT_EQ(s.damageCategory, 40);
    EXPECT_EQ(s.motionOffsetCopy, 40);
    EXPECT_EQ(s.damageKind, 3);
    // An enemy-bodied character plays at the back angle of the front/back byte.
    EXPECT_FLOAT_EQ(s.damageDirection, 3.14159265f);
    // 2 + 2 x (50 x 1 x 0.01).
    EXPECT_FLOAT_EQ(s.damageDistance, 3.0f);
    EXPECT_FLOAT_EQ(s.reactionTimeWord, 0.4f);
    EXPECT_EQ(s.runningDamageType, 3);
    EXPECT_EQ(player.currentDamageType, 3);
    EXPECT_EQ(player.motionParameter, 55);
    EXPECT_EQ(player.lastDamageRowId, kPlainRow);
    // The old push back is zeroed once per started action, before the new distance takes over.
    EXPECT_EQ(services.pushBackZeroed, 1);
    // Counter 49 or a no-reaction control row stops everything.
    chr->status = ChrStatusRecord();
    // The status was replaced first, so the latch starts at 0 and the check below shows that the
    // blocked call wrote nothing.
    chr->status.requestCounters[49] = 1;
    player.ApplyReaction(Taken(3));
    EXPECT_EQ(chr->status.damageLatchByte, 0);
}

TEST_F(DamagePlayTest, ADamageActionSetsTheDownTimeAndARemoteHitBackGoesThroughTheHitBackRecord) {
    // The down action controller exists only after Initialize, and the hit must come later for its
    // down time to be written there.
    ASSERT_TRUE(chr->action.Initialize());
    ASSERT_NE(chr->action.GetDownActionCtrl(), nullptr);
    player.ApplyReaction(Taken(3));
    // The control row's 1.5 times the common row's 1.0.
    EXPECT_FLOAT_EQ(chr->action.GetDownActionCtrl()->downTime, 1.5f);

    // Without hit-back rows the hit back changes only the word and the reaction time.
    chr->manipulator.hitBackData = {{9, 0, 0, 2}};
    // Bit 13 announces the hit back data and counts because the character is set to remote on the
    // next line. The data's first word, 9, lands in the status and its last, 2, becomes the kind
    // kept in the hit reaction record.
    chr->manipulator.SetBit3(13, true);
    chr->op.SetRemote(true);
    player.UpdatePlaying(0.0f);
    EXPECT_EQ(chr->status.hitBackWord, 9);
    EXPECT_FLOAT_EQ(chr->status.reactionTimeWord, 1.0f);
    EXPECT_EQ(chr->action.GetHitReactionRecord()->lastKind, 2);
    EXPECT_FALSE(chr->status.GetStatusFlag(ChrStatusFlag::HitBack));
    chr->action.Finalize();
}

TEST_F(DamagePlayTest, ASecondActionWithLowerPriorityIsDroppedUnlessForcedAndAKeptOneAddsTheUnspentPush) {
    player.ApplyReaction(Taken(4));  // push 3 x 1.5 = 4.5
    ASSERT_FLOAT_EQ(chr->status.damageDistance, 4.5f);
    // Only the horizontal part counts as travelled: x is 1.0 and the height 5.0 is ignored, so 4.5
    // - 1.0 = 3.5 of the push is left.
    player.pushTravelled = {1.0f, 5.0f, 0.0f, 0.0f};
    // The latch is still set from the first hit, so the two types are compared and type 2 loses to
    // type 4.
    player.ApplyReaction(Taken(2));
    EXPECT_EQ(chr->status.runningDamageType, 4);
    // Row 301 forces: its push 1.5 plus the unspent 3.5.
    player.ApplyReaction(Taken(2, 301));
    EXPECT_EQ(chr->status.runningDamageType, 2);
    EXPECT_FLOAT_EQ(chr->status.damageDistance, 1.5f + 3.5f);
    // The unspent push never exceeds 9999.9.
    player.pushDistance = 50000.0f;
    player.pushTravelled = {};
    player.ApplyReaction(Taken(2, 301));
    EXPECT_FLOAT_EQ(chr->status.damageDistance, 1.5f + 9999.9f);
    // Travelled beyond the push: nothing is added, never a negative remainder.
    player.pushTravelled = {30.0f, 0.0f, 40.0f, 0.0f};
    player.ApplyReaction(Taken(8));
    EXPECT_FLOAT_EQ(chr->status.damageDistance, 3.0f);
    // After the animation update the latch is clear and any type plays.
    chr->status.damageLatchByte = 0;
    player.ApplyReaction(Taken(0));
    EXPECT_EQ(chr->status.runningDamageType, 0);
    // The status shows type 0 as running, but the player's own type stays at 8: a type-0 action
    // does not replace it.
    EXPECT_EQ(player.currentDamageType, 8);
}

TEST_F(DamagePlayTest, TypeTwentyBecomesTwentyTwoWithoutStaminaUnlessStaggerThroughOrRamp) {
    struct Case {
        const char* name;
        zk_float32 stamina;
        zk_uint8 staggerThrough;
        zk_uint8 ramp;
        // With no stamina left, the stagger-through byte keeps type 20, and the ramp end byte
        // turns the action into type 1 instead of 22.
        zk_int32 played;
    } cases[] = {{"stamina left", 5.0f, 0, 0, 20},
                 {"no stamina", 0.0f, 0, 0, 22},
                 {"stagger-through", 0.0f, 1, 0, 20},
                 {"ramp end", 0.0f, 0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh status clears the latch, so no case is dropped for losing to the action of the
        // case before it.
        chr->status = ChrStatusRecord();
        chr->status.rampEndByte = c.ramp;
        chr->GetGaugeRecord()->stamina.value = c.stamina;
        ChrReactionToApply r = Taken(20);
        r.staggerThrough = c.staggerThrough;
        player.ApplyReaction(r);
        EXPECT_EQ(chr->status.runningDamageType, c.played);
    }
}

TEST_F(DamagePlayTest, StaminaAndGuardBreaksReplaceTheRowsButCriticalsDoNot) {
    ChrReactionToApply r = Taken(10);
    // Type 10 takes its push of 3.0 from the common row, so the 0.5 of the break row does not show
    // in the distance. The guard break flag belongs to the guardBreak byte and stays clear for a
    // stamina break.
    r.staminaBreak = 1;
    player.ApplyReaction(r);
    EXPECT_FALSE(chr->status.GetStatusFlag(ChrStatusFlag::GuardBreak));
    // The break control row's reaction time does not count for type 10: it shares 4's.
    EXPECT_FLOAT_EQ(chr->status.reactionTimeWord, 0.8f);
    EXPECT_FLOAT_EQ(chr->status.recoveryWord, 0.6f);
    EXPECT_FLOAT_EQ(chr->status.damageDistance, 3.0f * 1.5f);

    chr->status = ChrStatusRecord();
    r = Taken(7);
    r.guardBreak = 1;
    player.ApplyReaction(r);
    EXPECT_TRUE(chr->status.GetStatusFlag(ChrStatusFlag::GuardBreak));
    // Row 5010's push 0.5 x 1.5.
    EXPECT_FLOAT_EQ(chr->status.damageDistance, 0.75f);

    chr->status = ChrStatusRecord();
    r = Taken(13);
    // For a critical hit the stamina break byte is ignored: the distance 3.0 is row 300's 2.0 x
    // 1.5, where the break row would have given 0.75.
    r.guardResult = 4;
    r.staminaBreak = 1;
    r.catchDamageId = 40007;
    player.ApplyReaction(r);
    EXPECT_EQ(chr->status.runningDamageType, 13);
    EXPECT_FLOAT_EQ(chr->status.damageDistance, 3.0f);
    EXPECT_EQ(chr->status.catchDamageId, 40007);
    // Without a turn rate the critical plays at the exact request angle.
    EXPECT_FLOAT_EQ(chr->status.damageDirection, 0.5f);
}

TEST_F(DamagePlayTest, ReactionTimesAndRecoveryWordsByType) {
    struct Case {
        zk_int32 type;
        zk_float32 time;
        zk_float32 recovery;
    } cases[] = {{4, 0.8f, 0.3f},  {11, 0.8f, 0.3f}, {10, 0.8f, 0.6f},  {14, 0.8f, 0.6f},
                 {8, 1.5f, -1.0f}, {9, 1.2f, -1.0f}, {12, 0.4f, -1.0f}, {2, 0.4f, -1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        chr->status = ChrStatusRecord();
        // The -1.0 marks a word that was not written. Types 4, 10, 11 and 14 set a recovery word;
        // the other types listed must leave it alone.
        chr->status.recoveryWord = -1.0f;
        player.ApplyReaction(Taken(c.type));
        EXPECT_FLOAT_EQ(chr->status.reactionTimeWord, c.time);
        EXPECT_FLOAT_EQ(chr->status.recoveryWord, c.recovery);
    }
    // Type 9 plays its sound; type 12 counts its time until the common row's 0.5 s.
    EXPECT_EQ(services.sounds.size(), 1u);
    chr->status = ChrStatusRecord();
    player.ApplyReaction(Taken(12));
    // After the first step the time is 0.3, below the limit of 0.5; the second step brings it to
    // 0.6 and raises both flags.
    player.UpdateType12Time(0.3f);
    EXPECT_FALSE(chr->status.GetStatusFlag(ChrStatusFlag::SitDown));
    player.UpdateType12Time(0.3f);
    EXPECT_TRUE(chr->status.GetStatusFlag(ChrStatusFlag::SitDown));
    EXPECT_TRUE(chr->status.GetStatusFlag(ChrStatusFlag::DamageType12Reached));
}

TEST_F(DamagePlayTest, KnockBacksAndGuardedHitsHandTheirVectorsOn) {
    ChrReactionToApply r = Taken(5);
    r.direction = {0.0f, 0.0f, 2.0f, 0.0f};
    player.ApplyReaction(r);
    ASSERT_EQ(services.knockBacks.size(), 1u);
    EXPECT_FLOAT_EQ(services.knockBacks[0].z, 2.0f);
    EXPECT_FLOAT_EQ(services.knockBacks[0].y, 0.75f);
    player.overkill = 1;
    // Clearing the latch lets the second knock back play without a priority comparison. With
    // overkill set, the same direction now comes out with z at 7.0 instead of 2.0.
    chr->status.damageLatchByte = 0;
    player.ApplyReaction(r);
    EXPECT_FLOAT_EQ(services.knockBacks[1].z, 7.0f);

    r = Taken(3);
    r.guardResult = 2;
    // The height is dropped before normalising: (3, 4) has length 5 and gives (0.6, 0.8). The push
    // is that direction times the control row's 2.0, and the guard faces the opposite way, towards
    // where the hit came from.
    r.direction = {3.0f, 1.0f, 4.0f, 0.0f};
    player.ApplyReaction(r);
    ASSERT_EQ(services.guardHits.size(), 1u);
    const auto& hit = services.guardHits[0];
    EXPECT_FLOAT_EQ(hit.pushBase.x, 0.6f * 2.0f);
    EXPECT_FLOAT_EQ(hit.pushBase.z, 0.8f * 2.0f);
    EXPECT_FLOAT_EQ(hit.faceDirection.x, -0.6f);
    EXPECT_FLOAT_EQ(hit.delay, 0.25f);
    EXPECT_FLOAT_EQ(hit.deceleration, 0.5f);
}

TEST_F(DamagePlayTest, HitStopsChangeTheFactorsAndEndAtExactlyOne) {
    // Without a duration at float 136 no hit stop starts, and the speed factor stays at 1.0.
    ChrParamRow none = ControlRow(9, 0.0f);
    player.SetHitStop(none.data.data());
    player.UpdateHitStop(0.1f);
    EXPECT_EQ(player.hitStopActive, 0);
    EXPECT_EQ(chr->status.GetSpeedFactor(2), 1.0f);

    ChrParamRow stop = ControlRow(9, 0.0f);
    // The duration is 0.15, the speed factor 0.3 and the turn factor 0.7. One step of 0.1 is still
    // inside the stop; after three steps it must be over, with both factors back at exactly 1.0 so
    // that no rounding remains in the character's speed.
    stop.F32(136, 0.15f).F32(140, 0.3f).F32(144, 0.7f);
    player.SetHitStop(stop.data.data());
    EXPECT_FLOAT_EQ(chr->status.GetSpeedFactor(2), 0.3f);
    EXPECT_FLOAT_EQ(chr->status.GetTurnFactor(2), 0.7f);
    player.UpdateHitStop(0.1f);
    EXPECT_EQ(chr->status.staggerByte, 1);
    player.UpdateHitStop(0.1f);
    player.UpdateHitStop(0.1f);
    EXPECT_EQ(player.hitStopActive, 0);
    EXPECT_EQ(player.hitStopTimer, 0.0f);
    EXPECT_EQ(chr->status.GetSpeedFactor(2), 1.0f);
    EXPECT_EQ(chr->status.GetTurnFactor(2), 1.0f);
    EXPECT_EQ(chr->status.staggerByte, 0);
}

TEST_F(DamagePlayTest, NetworkRequestsCountOnlyWhileRemotelyDriven) {
    // Bit 12 goes with the damage data (row, angle, type) and bit 15 with the status words. Both
    // stay set through the whole test, so what changes between the updates is who drives the
    // character and which row is named.
    chr->manipulator.damageData = {kPlainRow, 0.0f, 3};
    chr->manipulator.statusData.words[0] = 11;
    chr->manipulator.statusData.words[1] = 12;
    chr->manipulator.SetBit3(12, true);
    chr->manipulator.SetBit3(15, true);
    player.UpdatePlaying(0.1f);
    EXPECT_EQ(chr->status.damageLatchByte, 0);
    EXPECT_FALSE(chr->status.GetStatusFlag(ChrStatusFlag::CatchDamage));

    chr->op.SetRemote(true);
    player.UpdatePlaying(0.1f);
    EXPECT_EQ(chr->status.runningDamageType, 3);
    EXPECT_TRUE(chr->status.GetStatusFlag(ChrStatusFlag::CatchDamage));
    EXPECT_EQ(chr->status.remoteStatusWords[1], 12);
    // The guard is updated in both calls, remote or not; only the requests depend on the remote
    // state.
    EXPECT_EQ(services.guardUpdates, 2);
    // A row that does not exist plays nothing.
    chr->status = ChrStatusRecord();
    chr->manipulator.damageData.damageRowId = 999;
    player.UpdatePlaying(0.1f);
    EXPECT_EQ(chr->status.damageLatchByte, 0);
    // A dead character plays nothing at all.
    chr->Kill();
    player.UpdatePlaying(0.1f);
    // The count was 3 after the update with the unknown row, so a dead character does not even
    // reach the guard update.
    EXPECT_EQ(services.guardUpdates, 3);
}

TEST_F(DamagePlayTest, AGuardBreakRequestPlaysRow5010FromBehindTheFacing) {
    // This request carries no data of its own; the bit alone selects the row and type 10.
    chr->manipulator.SetBit3(26, true);
    chr->op.SetRemote(true);
    player.UpdatePlaying(0.0f);
    EXPECT_EQ(chr->status.runningDamageType, 10);
    // The sign is dropped because pi and -pi are the same direction.
    EXPECT_NEAR(std::fabs(chr->status.damageDirection), 3.14159265f, 1e-5f);
    EXPECT_FALSE(chr->status.GetStatusFlag(ChrStatusFlag::GuardBreak));
    // Facing +z, the hit comes along (0, 0, -1): the damage direction is its reverse, kept as it is
    // because the angle is not small.
    EXPECT_NEAR(player.damageDirection.z, 1.0f, 1e-5f);
    // Row 5010's push 0.5 on the type-10 common push 3.0, times 1.5 with no distance factor: 3.0.
    EXPECT_FLOAT_EQ(chr->status.damageDistance, 3.0f);
}

// The game's own services find the guard through the character's damage reaction controller; a
// character without one guards nothing and is not harmed by being asked.
TEST_F(DamagePlayTest, TheGamesOwnGuardCallsWithoutADamageReactionDoNothing) {
    SetChrDamagePlayServices(nullptr);
    ChrReactionToApply r = Taken(3);
    r.guardResult = 2;
    player.ApplyReaction(r);
    player.UpdatePlaying(0.1f);
    EXPECT_FALSE(chr->status.GetStatusFlag(ChrStatusFlag::WeaponStyleRequest));
    EXPECT_TRUE(services.guardHits.empty());
}

TEST_F(DamagePlayTest, ABeingGrabbedRequestTurnsTheTargetAndHandsTheGuardItsHit) {
    // Control row, yaw A (face +x), yaw B, id word, guard kind, attacker flag, partner, side 0.
    chr->manipulator.grabData = {kPlainControl, 1.5707964f, 0.0f, 808, 3, 1, 1, 0};
    chr->manipulator.SetBit3(14, true);
    chr->op.SetRemote(true);
    player.UpdatePlaying(0.0f);
    // The target takes yaw B, which is 0 and so points along +z, while the guard below gets yaw A,
    // which faces +x. The push runs against that facing with the control row's length of 2.0.
    EXPECT_FLOAT_EQ(chr->target.vectorA.z, 1.0f);
    EXPECT_EQ(chr->target.requestFlags & 2u, 2u);
    EXPECT_TRUE(chr->status.GetStatusFlag(ChrStatusFlag::AttackGuard));
    EXPECT_EQ(chr->status.reactionGuardByte, 0);
    EXPECT_EQ(chr->status.guardSide, 2);
    EXPECT_EQ(chr->motionState.guardId, 808);
    ASSERT_EQ(services.guardHits.size(), 1u);
    EXPECT_FLOAT_EQ(services.guardHits[0].faceDirection.x, 1.0f);
    EXPECT_FLOAT_EQ(services.guardHits[0].pushBase.x, -2.0f);
    EXPECT_EQ(services.guardHits[0].record.guardKind, 3);
    // Without the control row nothing at all happens.
    chr->manipulator.grabData.controlRowId = 77;
    // The flags are cleared so that a new turn request would show. Bit 14 is still set, so the
    // missing row is what stops the request.
    chr->target.requestFlags = 0;
    player.UpdatePlaying(0.0f);
    EXPECT_EQ(chr->target.requestFlags, 0u);
    EXPECT_EQ(services.guardHits.size(), 1u);
}

TEST_F(DamagePlayTest, TargetRecordCounterRequestsRaiseAndLowerNeverBelowZero) {
    // These requests come from the target record and need no remote driver. The raise brings
    // counters 72 and 78 from 0 to 1; counter 77 is already 0, and the lower request must not take
    // it to -1.
    chr->target.requestFlags = 0x100000 | 0x200000;
    chr->target.counterRaiseKind = 3;
    chr->target.counterLowerKind = 4;
    player.UpdatePlaying(0.0f);
    EXPECT_EQ(chr->status.requestCounters[72], 1);
    EXPECT_EQ(chr->status.requestCounters[78], 1);
    EXPECT_EQ(chr->status.requestCounters[77], 0);
}

}  // namespace ChrDamageActionPlayerTestDetail
