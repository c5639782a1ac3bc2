// The instruction handlers: the three checks, the heals over time and their durations, the
// abnormal states, the property, death, special and rate slots, and the immediate instructions
// (equipment, repairs, menus, the rate step, the queued damage and the hostile bullet).
#include "Title/Source/Game/SaveData/SaveLoadSystem.h"
#include "Title/Source/Game/Character/SpEffect/SpEffectCtrl.h"

#include "Fixtures/FakeTargets.h"

#include <gtest/gtest.h>

#include <bit>

#include "Fixtures/BulletParamWriter.h"
#include "Fixtures/DamageParamWriter.h"
#include "SpEffectTestSupport.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/Item2/HeldItemsTestSupport.h"
#include "Title/Source/Game/World/Bullet/BulletEmitter.h"
#include "Title/Source/Game/World/Bullet/BulletManager.h"
#include "Title/Source/Game/World/Hit/AttackHitManager.h"
#include "Title/Source/Game/World/Hit/DamageParamContainer.h"

namespace SpEffectHandlerTest {

using namespace SpEffectTestSupport;

// These ids are reused by each test for effects of its own, so an id means nothing from one test
// to the next. Where a test needs more than three effects it takes kB + 10 or kC + 10, clear of
// the base ids.
constexpr zk_int32 kA = 100000001;
constexpr zk_int32 kB = 100000002;
constexpr zk_int32 kC = 100000003;

// A test here writes its effects as events made of instructions, where an instruction is a bank,
// an index and raw argument bytes. It installs them, adds a player and applies an effect with
// Add(Request(id, type index, mode)). The result is then read from the slots in the control's
// groups, or from whatever the instruction reached outside them. Time moves just through Update,
// so a test decides exactly how much of a duration has passed. In group lists the head is the
// newest slot.
class HandlerTest : public SpEffectTest {
protected:
    // The two tables can be attached to managers of the base fixture's game, so they are shut down
    // before the base tears itself down. This also runs for the tests that attached neither table.
    void TearDown() override {
        damageTables.Shutdown();
        bulletTables.Shutdown();
        SpEffectTest::TearDown();
    }
    // Runs one check from a fresh type of 0. The mode is taken by value because the checks can
    // write to it, as the end of the checks test shows; the caller's value stays as it was. A
    // check number other than 1 or 2 runs check 3.
    static bool Passes(zk_int32 check, zk_uint8 r, zk_uint8 m, bool flag) {
        zk_int8 type = 0;
        switch (check) {
            case 1:
                return SpEffectApplier::Check1(r, m, type, flag);
            case 2:
                return SpEffectApplier::Check2(r, m, type, flag);
            default:
                return SpEffectApplier::Check3(r, m, type, flag);
        }
    }
    // A heal of the u16 amount over the duration (101050/0 arguments).
    static SpEffectArgs HealArgs(zk_uint16 amount, zk_float32 duration, zk_uint8 stop = 0) {
        // The layout is the amount at +0, a zero u16 at +2, the duration at +4 and the stop byte
        // at +8, nine bytes in all.
        return SpEffectArgs().U16(amount).U16(0).F32(duration).U8(stop);
    }
    // The layout is the kind at +0, the amount at +4 after padding, the two words at +8 and +12,
    // then a zero word at +16 and a zero byte at +20.
    static SpEffectArgs StateArgs(zk_uint8 kind, zk_float32 amount, zk_uint32 wordA = 0,
                                  zk_uint32 wordB = 0) {
        return SpEffectArgs().U8(kind).PadTo(4).F32(amount).U32(wordA).U32(wordB).S32(0).U8(0);
    }

    ZKTest::DamageTableLoader damageTables;
    ZKTest::BulletTableLoader bulletTables;
    // The front end's common operator, for the event item window (installed by the tests that read it).
    FeCommonTest::CommonAndBasicOperatorsFactory frontEnd;
};

// ---- Checks

TEST_F(HandlerTest, TheChecksWeighTheConflictResultAndTheMode) {
    // The rows are meant to be read in pairs where one input changes. Check 2 with result 4 and
    // mode 2 is refused without the flag and passes with it, while check 1 with result 6 passes in
    // mode 5 but not in mode 4.
    const struct {
        zk_int32 check;
        zk_uint8 r;
        zk_uint8 m;
        bool flag;
        bool passes;
    } cases[] = {
        {1, 2, 2, false, true},  {1, 6, 5, false, true},  {1, 1, 2, false, false}, {1, 4, 3, true, false},
        {1, 6, 4, false, false}, {1, 6, 1, false, false}, {2, 4, 2, false, false}, {2, 4, 2, true, true},
        {2, 1, 3, false, true},  {2, 3, 2, true, false},  {2, 6, 1, true, false},  {3, 1, 2, true, false},
        {3, 2, 2, false, true},  {3, 5, 4, true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Passes(c.check, c.r, c.m, c.flag), c.passes)
            << c.check << " " << int(c.r) << " " << int(c.m);
    // Modes 0 and 6 lie just outside 1 to 5. They are refused by the three checks for results 1 to
    // 6, even with the flag set, which elsewhere can turn a refusal into a pass.
    for (zk_int32 check = 1; check <= 3; ++check)
        for (zk_uint8 r = 1; r <= 6; ++r)
            for (zk_uint8 m : {0, 6})
                EXPECT_FALSE(Passes(check, r, m, true)) << check << " " << int(r) << " " << int(m);
    // Mode 1 with a flag: check 1 takes type -1 and mode 2; check 2 with its second flag mode 4.
    zk_uint8 m = 1;
    // A starting type of 20 makes the -1 written by the check visible.
    zk_int8 type = 20;
    EXPECT_TRUE(SpEffectApplier::Check1(5, m, type, true));
    EXPECT_EQ(m, 2);
    EXPECT_EQ(type, -1);
    // Check 1 has just written both variables, so they go back to 1 and 20 before check 2 is
    // tried.
    m = 1;
    type = 20;
    EXPECT_TRUE(SpEffectApplier::Check2(1, m, type, false, true));
    EXPECT_EQ(m, 4);
    EXPECT_EQ(type, -1);
}

// ---- Heals over time

TEST_F(HandlerTest, AHealOverTimeGivesItsAmountInTicksAndAShortOneAllAtOnce) {
    // The first heal gives 9 over 1.5 seconds, which is 6 per second or 3 for an update of 0.5.
    // The second lasts 0.005 seconds, short enough to be made instant.
    InstallWideUse({SpEffectEvent(kA, {SpEffectOp(101050, 0, HealArgs(9, 1.5f))}),
                    SpEffectEvent(kB, {SpEffectOp(101050, 0, HealArgs(9, 0.005f))})});
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    SpEffectGroup_HealSub& heals = ctrl->GetGroups()->healSub;
    ASSERT_NE(ctrl->Add(Request(kA)), 0);
    for (zk_int32 step = 1; step <= 3; ++step) {
        // The accumulator is cleared before the update so that the 3 read afterwards belongs to
        // this step alone.
        heals.SetAccumulatedHeal(0.0f);
        ctrl->Update(0.5f);
        EXPECT_FLOAT_EQ(heals.GetAccumulatedHeal(), 3.0f) << step;
    }
    // Three steps of 0.5 use up the 1.5 seconds, and the slot is gone by the end of the third
    // update, with no further one needed.
    EXPECT_EQ(heals.GetHead(), nullptr);

    ASSERT_NE(ctrl->Add(Request(kB)), 0);
    // The slot is marked instant when it is made, before an update has run.
    ASSERT_TRUE(heals.GetHead()->IsInstant());
    heals.SetAccumulatedHeal(0.0f);
    ctrl->Update(0.5f);
    EXPECT_FLOAT_EQ(heals.GetAccumulatedHeal(), 9.0f);
    EXPECT_EQ(heals.GetHead(), nullptr);
}

TEST_F(HandlerTest, AHealIsInstantAtTopLevelIndexOneAndNeverGivenFromIndexTwo) {
    // The nested effect kC is written with no argument values of its own. The amount of 9 and the
    // 2 seconds come from this argument block, passed along by the nesting instruction.
    const SpEffectArgs nested = SpEffectNestedArgs(0, kC).U16(9).U16(0).F32(2.0f).U8(0);
    InstallWideUse(
        {SpEffectEvent(kA, {SpEffectOp(101050, 1, SpEffectArgs().F32(10.0f).F32(5.0f).U8(0))}),
         SpEffectEvent(kB, {SpEffectOp(100050, 1, nested)}),
         SpEffectEvent(kB + 10, {SpEffectOp(100050, 0, nested)}), SpEffectEvent(kC, {SpEffectOp(101050, 0)}),
         SpEffectEvent(kC + 10, {SpEffectOp(101050, 2, SpEffectArgs().F32(10.0f).F32(1.0f).U8(0))})});
    Player* player = AddPlayer();
    player->SetVitalsMaximum(200);
    SpEffectCtrl* ctrl = player->Ctrl();
    SpEffectGroup_HealSub& heals = ctrl->GetGroups()->healSub;

    // 10 percent of 200, at once whatever the duration.
    ASSERT_NE(ctrl->Add(Request(kA)), 0);
    // The arguments ask for 5 seconds, but index 1 at top level makes the heal instant regardless.
    EXPECT_TRUE(heals.GetHead()->IsInstant());
    ctrl->Update(0.5f);
    EXPECT_FLOAT_EQ(heals.GetAccumulatedHeal(), 20.0f);

    ASSERT_NE(ctrl->Add(Request(kB)), 0);
    EXPECT_TRUE(heals.GetHead()->IsInstant());  // nested through index 1
    ASSERT_NE(ctrl->Add(Request(kB + 10)), 0);
    EXPECT_FALSE(heals.GetHead()->IsInstant());  // nested through index 0 keeps its duration
    EXPECT_FLOAT_EQ(heals.GetHead()->GetRemainingTime(), 2.0f);
    // An update of no time is enough to clear the list: the removed heal goes, and so does the
    // instant one from kB. The list must be empty here, because the next check reads a null head
    // as "no heal was made".
    ctrl->RemoveById(kB + 10);
    ctrl->Update(0.0f);
    ASSERT_EQ(heals.GetHead(), nullptr);

    // 101050/2 takes the component's counter; from index 2 it never heals nor counts down.
    ctrl->Add(Request(kC + 10));
    EXPECT_EQ(heals.GetHead(), nullptr);  // a counter of 0: no heal
    player->component->counter = 5;
    // With the counter at 5 the same request makes a slot, and taking the counter sets it back to
    // 0.
    ASSERT_NE(ctrl->Add(Request(kC + 10)), 0);
    EXPECT_EQ(player->component->counter, 0u);
    auto* slot = heals.GetHead();
    EXPECT_EQ(slot->originIndex, 2);
    heals.SetAccumulatedHeal(0.0f);
    // Six updates of 0.5 are 3 seconds, three times the heal's duration of 1. The slot still has
    // its full second afterwards and has healed nothing.
    for (zk_int32 i = 0; i < 6; ++i) ctrl->Update(0.5f);
    EXPECT_EQ(heals.GetAccumulatedHeal(), 0.0f);
    ASSERT_EQ(heals.GetHead(), slot);
    EXPECT_FLOAT_EQ(slot->GetRemainingTime(), 1.0f);
}

// ---- Abnormal states

TEST_F(HandlerTest, AStateOfAnActiveKindIsRefusedUnderType29AndOtherwiseOnlyRescaledWhenItsStartSuffices) {
    // The three effects share kind 0 and differ in their start: 10, 5 and 20. Together they cover
    // a start below and a start above that of the state already running.
    InstallWideUse({SpEffectEvent(kA, {SpEffectOp(101070, 2, StateArgs(0, 10.0f, 7, 8))}),
                    SpEffectEvent(kB, {SpEffectOp(101070, 2, StateArgs(0, 5.0f))}),
                    SpEffectEvent(kC, {SpEffectOp(101070, 2, StateArgs(0, 20.0f))})});
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    SpEffectGroup_AbnormalStateSub& abnormal = ctrl->GetGroups()->abnormal;
    ASSERT_NE(ctrl->Add(Request(kA, IndexOf(0), 4)), 0);
    // The arguments at +8 and +12 become the abnormality's periodic value and interval.
    ASSERT_EQ(player->parts.abnormalities.GetCount(), 1);
    const ChrStatusAbnormalityEffect* shown = player->parts.abnormalities.Find(0);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->periodicValue, 7);
    // The interval is a float, but the argument was written as the integer 8. Comparing the bits
    // shows that the word arrives unconverted.
    EXPECT_EQ(std::bit_cast<zk_uint32>(shown->interval), 8u);
    EXPECT_TRUE(ctrl->IsActive(0));
    ctrl->Update(0.0f);
    ctrl->Update(0.0f);
    // The two updates before this one pass no time, so 6 seconds come off the start of 10 and
    // leave 4.
    ctrl->Update(6.0f);
    EXPECT_FLOAT_EQ(abnormal.GetActiveValue(0), 4.0f);

    // Add returns a sequence although the instruction did nothing. A nonzero result therefore says
    // that the application ran, not that a slot was made; the count below is what shows the
    // refusal.
    EXPECT_EQ(ctrl->Add(Request(kC, IndexOf(29), 4)) != 0, true);
    EXPECT_EQ(abnormal.GetCount(2), 1u);  // type 29: nothing

    ASSERT_NE(ctrl->Add(Request(kB, IndexOf(0), 4)), 0);
    // A start of 5 is above the 4 that is left but below the first start of 10. The running state
    // is set to 5 and no second slot is made.
    EXPECT_EQ(abnormal.GetCount(2), 1u);
    EXPECT_FLOAT_EQ(abnormal.GetHead()->GetRemainingTime(), 5.0f);  // 5 / 10 of the start
    EXPECT_FLOAT_EQ(abnormal.GetActiveValue(0), 5.0f);

    ASSERT_NE(ctrl->Add(Request(kC, IndexOf(0), 4)), 0);
    EXPECT_EQ(abnormal.GetCount(2), 2u);  // a larger start: a state of its own
}

TEST_F(HandlerTest, ABuildUpDrainsAndAnInvalidKindDoesNothing) {
    // Kind 1 is valid. Kinds 12 and 200 are not, and they are tried on the build-up (index 0) and
    // on the state (index 2).
    InstallWideUse({SpEffectEvent(kA, {SpEffectOp(101070, 0, SpEffectArgs().U8(1).PadTo(4).F32(3.0f))}),
                    SpEffectEvent(kB, {SpEffectOp(101070, 0, SpEffectArgs().U8(12).PadTo(4).F32(3.0f)),
                                       SpEffectOp(101070, 2, StateArgs(200, 3.0f))})});
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    SpEffectGroup_AbnormalStateSub& abnormal = ctrl->GetGroups()->abnormal;
    ASSERT_NE(ctrl->Add(Request(kA, IndexOf(0), 2)), 0);
    // The build-up counts from the moment it is applied, before an update.
    EXPECT_FLOAT_EQ(abnormal.GetBuildUp(1), 3.0f);
    ctrl->Update(0.0f);
    ctrl->Update(0.0f);
    // One second drains 1 from the build-up, so 3 becomes 2.
    ctrl->Update(1.0f);
    EXPECT_FLOAT_EQ(abnormal.GetBuildUp(1), 2.0f);
    ctrl->Add(Request(kB, IndexOf(0), 2));
    // The one build-up left is the one from kA, so neither instruction of kB added a slot.
    EXPECT_EQ(abnormal.GetCount(0), 1u);
    EXPECT_EQ(abnormal.GetCount(2), 0u);
}

// ---- Other slots

TEST_F(HandlerTest, PropertyValuesOfOneApplicationShareItsSlot) {
    // Builds a property instruction that lasts 4 seconds: the time at +0, the property index at +4
    // and the value at +8.
    const auto value = [](zk_int32 index, zk_float32 v) {
        return SpEffectOp(100080, 0, SpEffectArgs().F32(4.0f).S32(index).F32(v));
    };
    // Index 10 is one past the ten entries collected below. It neither adds a slot nor disturbs
    // the values 0 and 3 set beside it.
    InstallWideUse({SpEffectEvent(kA, {value(0, 2.0f), value(3, 5.0f), value(10, 9.0f)}),
                    SpEffectEvent(kB, {value(1, 1.0f)})});
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    SpEffectGroup_Property& property = ctrl->GetGroups()->property;
    // The application still gets a sequence here, though its instructions fail their check; the
    // empty group is the real result.
    EXPECT_NE(ctrl->Add(Request(kA, IndexOf(0), 1)), 0);
    EXPECT_EQ(property.GetHead(), nullptr);  // mode 1 fails check 2
    ASSERT_NE(ctrl->Add(Request(kA, IndexOf(0), 2)), 0);
    const auto slots = Slots(property);
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_FLOAT_EQ(slots[0]->values[0], 2.0f);
    EXPECT_FLOAT_EQ(slots[0]->values[3], 5.0f);
    EXPECT_FLOAT_EQ(slots[0]->GetRemainingTime(), 4.0f);
    zk_float32 sum[10] = {};
    ctrl->CollectProperty0(sum, 0);
    EXPECT_FLOAT_EQ(sum[3], 5.0f);
    // Another application's time must exceed the first slot's to pass.
    ctrl->Add(Request(kB, IndexOf(0), 2));
    // Both applications last 4 seconds and no time has passed, so the times are equal. Equal is
    // not enough, and the second application makes no slot.
    EXPECT_EQ(Slots(property).size(), 1u);
}

TEST_F(HandlerTest, RatesAPermanentMarkerDeathAndSignedValuesShapeTheSlots) {
    // The rate instruction stands first in kA, ahead of the spell and status slots that it scales.
    // Its two rates are 2 (a, for values) and 3 (b, for times).
    InstallWideUse({SpEffectEvent(kA, {SpEffectOp(100040, 2, SpEffectArgs().F32(2.0f).F32(3.0f)),
                                       SpEffectOp(100060, 0, SpEffectArgs().F32(1.5f).U8(4)),
                                       SpEffectOp(100090, 1, SpEffectArgs().F32(2.0f).F32(1.5f))}),
                    SpEffectEvent(kB, {SpEffectOpWithoutArguments(100700, 2),
                                       SpEffectOp(100090, 1, SpEffectArgs().F32(0.5f).F32(1.0f))}),
                    SpEffectEvent(kC, {SpEffectOp(100140, 0, SpEffectArgs().U8(1)),
                                       SpEffectOp(101130, 0, SpEffectArgs().U8(1).PadTo(4).U32(7)),
                                       SpEffectOp(101130, 1, SpEffectArgs().U8(0).PadTo(4).F32(50.0f))})});
    PlayerGameData data;
    // A player value of 40 makes the 50 percent instruction of kC give 20.
    data.valueA = 40;
    Player* player = AddPlayer();
    player->SetGameData(&data);
    SpEffectCtrl* ctrl = player->Ctrl();
    SpEffectGroupSet& groups = *ctrl->GetGroups();

    // Without the player record's rate flag there are no rates.
    ASSERT_NE(ctrl->Add(Request(kA)), 0);
    // The spell value stays at its argument of 1.5 because the rate flag is not yet set.
    EXPECT_FLOAT_EQ(groups.spell.GetHead()->value, 1.5f);
    ctrl->Update(0.0f);
    player->playerRecord.rateFlag = 1;
    ASSERT_NE(ctrl->Add(Request(kA, IndexOf(0), 4)), 0);
    // 1.5 x 2 = 3. The status slot below goes the same way: its time is 2 x 3 = 6 and its value
    // 1.5 x 2 = 3.
    EXPECT_FLOAT_EQ(groups.spell.GetHead()->value, 3.0f);                // x rate a
    EXPECT_FLOAT_EQ(groups.status.GetHead()->GetRemainingTime(), 6.0f);  // x rate b
    EXPECT_FLOAT_EQ(groups.status.GetHead()->value, 3.0f);
    // The slots of both applications count, and each adds what it has above 1: 1.5 gives 0.5 and 3
    // gives 2, for a rate of 3.5.
    EXPECT_FLOAT_EQ(ctrl->GetStatusRate(), 1.0f + 0.5f + 2.0f);
    ctrl->Update(0.0f);
    EXPECT_EQ(groups.basic.GetHead(), nullptr);  // the rate slots were made ended

    // 100700/2 makes the rest of its application permanent.
    ASSERT_NE(ctrl->Add(Request(kB)), 0);
    EXPECT_TRUE(groups.status.GetHead()->IsPermanent());
    // A permanent slot reports a remaining time of 1, not the 0.5 from its arguments.
    EXPECT_FLOAT_EQ(groups.status.GetHead()->GetRemainingTime(), 1.0f);

    // Check 1 needs mode 2, 3 or 5.
    ASSERT_NE(ctrl->Add(Request(kC, IndexOf(0), 2)), 0);
    // The argument byte 1 gives death mode 2, so the two numbers are not the same scale.
    EXPECT_EQ(groups.death.GetDeathMode(), 2);
    zk_int32 sum = 0;
    EXPECT_TRUE(ctrl->TakeSum(&sum));
    // kC has no rate instruction, so a is 1 here and the sum is 13.
    EXPECT_EQ(sum, -7 + 20);  // -(7 x a) and 50 % of the player value A
}

TEST_F(HandlerTest, FloatResultsBecomeIntegersAtTheEndsOfTheRangeAndNotANumberAsZero) {
    // The first two cases start from 4294967295, which is beyond the range of a signed 32-bit
    // integer; the leading byte 1 in kB turns it negative. The third case writes the bits of a
    // quiet NaN where a float percentage is read.
    InstallWideUse(
        {SpEffectEvent(kA, {SpEffectOp(101130, 0, SpEffectArgs().U8(0).PadTo(4).U32(0xFFFFFFFFu))}),
         SpEffectEvent(kB, {SpEffectOp(101130, 0, SpEffectArgs().U8(1).PadTo(4).U32(0xFFFFFFFFu))}),
         SpEffectEvent(kC, {SpEffectOp(101130, 1, SpEffectArgs().U8(0).PadTo(4).U32(0x7FC00000u))})});
    PlayerGameData data;
    data.valueA = 3;
    Player* player = AddPlayer();
    player->SetGameData(&data);
    SpEffectCtrl* ctrl = player->Ctrl();
    // The lowest integer is written as a subtraction because 2147483648 does not fit in a 32-bit
    // int, and the minus sign would be applied to that literal afterwards.
    const zk_int32 expected[] = {2147483647, -2147483647 - 1, 0};
    const zk_int32 ids[] = {kA, kB, kC};
    for (zk_int32 i = 0; i < 3; ++i) {
        ASSERT_NE(ctrl->Add(Request(ids[i])), 0);
        // Earlier slots may still be in the list, but the head belongs to the application just
        // made.
        EXPECT_EQ(ctrl->GetGroups()->specialSub.GetHead()->value, expected[i]) << i;
    }
}

TEST_F(HandlerTest, TakersHandOverOnceAndMultiplayCountsOnlyValuesZeroToTwo) {
    InstallWideUse({SpEffectEvent(kA, {HealValue(0), HealValue(-3), HealValue(6), HealValue(8)}),
                    SpEffectEvent(kB, {SpEffectOp(100180, 2, SpEffectArgs().U8(1)),
                                       SpEffectOp(100180, 2, SpEffectArgs().U8(7))})});
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    ASSERT_NE(ctrl->Add(Request(kA)), 0);
    // A new slot cannot be taken until an update has made it active. The same -1 is returned when
    // nothing is left to take.
    EXPECT_EQ(ctrl->TakeHealValue(), -1);  // none active yet
    ctrl->Update(0.0f);
    EXPECT_EQ(ctrl->TakeHealValue(), 8);  // the head: the last instruction's slot
    EXPECT_EQ(ctrl->TakeHealValue(), 6);
    EXPECT_EQ(ctrl->TakeHealValue(), -1);  // ends -3 and 0 on the way
    // Taken and skipped slots are marked as ended and leave the list in this update.
    ctrl->Update(0.0f);
    EXPECT_EQ(ctrl->GetGroups()->heal.GetHead(), nullptr);

    ASSERT_NE(ctrl->Add(Request(kB)), 0);
    SpEffectGroup_MultiPlay& multiPlay = ctrl->GetGroups()->multiPlay;
    // The count rises with the application itself, without an update.
    EXPECT_EQ(multiPlay.GetValueCount(1), 1u);
    // Starting from 9 shows that the poll really writes the bit.
    zk_uint8 bit = 9;
    // A change is reported once. The first poll sees that value 1 now has a slot, and the second
    // finds nothing new.
    EXPECT_TRUE(ctrl->PollChange(1, &bit));
    EXPECT_EQ(bit, 1);
    EXPECT_FALSE(ctrl->PollChange(1, &bit));
    EXPECT_FALSE(ctrl->PollChange(7, &bit));  // a value without a counter
    EXPECT_EQ(bit, 0);
    ctrl->RemoveById(kB);
    // The count is read after an update that follows the removal. The poll then reports a change
    // again, this time with bit 0.
    ctrl->Update(0.0f);
    EXPECT_EQ(multiPlay.GetValueCount(1), 0u);
    EXPECT_TRUE(ctrl->PollChange(1, &bit));
    EXPECT_EQ(bit, 0);
}

// ---- Immediate instructions

TEST_F(HandlerTest, TheEquipmentListEmptyingAndRepairsReachThePlayersItemInventory) {
    // Equipment position 20 is quick slot 0 of the inventory.
    SpEffectArgs list;
    // An entry takes 16 bytes: the item id at +0, the count at +4, a byte at +8 and a float at
    // +12. Entry 20 therefore starts at byte 320.
    list.PadTo(20 * 16).S32(5).S32(1).U8(2).PadTo(20 * 16 + 12).F32(1.0f);  // entry 20
    list.S32(0).S32(1).U8(2).PadTo(21 * 16 + 12).F32(1.0f);                 // entry 21: id 0, skipped
    // The whole list is 52 entries, or 832 bytes. The list in kC stops at 51 entries, or 816
    // bytes, and so would run past the end.
    list.PadTo(52 * 16);
    InstallWideUse({SpEffectEvent(kA, {SpEffectOp(100110, 0, list)}),
                    SpEffectEvent(kB, {SpEffectOp(100110, 1, SpEffectArgs().U8(5).U8(8).U8(9).PadTo(8)),
                                       SpEffectOpWithoutArguments(100110, 2)}),
                    SpEffectEvent(kC, {SpEffectOp(100110, 0, SpEffectArgs().PadTo(51 * 16))})});
    HeldItemsTestSupport::HeldItems held(game->GetGameDataManager(), {5, 6});
    ASSERT_TRUE(held.IsReady());
    ItemInventory2* inventory = held.GetInventory();
    PlayerGameData data;
    Player* player = AddPlayer();
    player->SetGameData(&data);
    SpEffectCtrl* ctrl = player->Ctrl();
    GameCallLog::Clear();
    // Outside a batch the inventory takes nothing into its slots.
    inventory->SetNotReady();
    ctrl->Add(Request(kA));
    const InventoryEntry* given = inventory->GetEntryInEquipmentSlot(20);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->itemId, 5);
    EXPECT_EQ(inventory->GetEntryInEquipmentSlot(21), nullptr);
    ItemAddRequest late;
    late.itemId = 6;
    late.count = 1;
    // A direct request after Add has returned is refused, which shows that the instruction also
    // closes its batch.
    EXPECT_FALSE(inventory->EquipSlotAcquire(22, late)) << "the batch has ended";
    inventory->SetReady();
    ctrl->Add(Request(kC));  // a list that would pass the file's end
    EXPECT_EQ(inventory->CountHeld(6, 3), 0);

    ctrl->Add(Request(kB));
    EXPECT_EQ(inventory->GetEntryInEquipmentSlot(20), nullptr) << "category 5 empties the quick slots";
    EXPECT_EQ(inventory->CountHeld(5, 3), 1) << "emptied slots keep their items";
    EXPECT_EQ(player->parts.appearance.weaponRefreshes, 1);
}

TEST_F(HandlerTest, TheRateStepScalesTheTimesOfTheSlotsThatFollowUntilTheNextUpdate) {
    const zk_float32 hands[4] = {2.0f, 3.0f, 4.0f, 5.0f};
    SpEffectArgs step;
    // The rate step starts with a byte, a word at +4 and four floats from +8, zero throughout. The
    // four hand rates follow at +24, +28, +32 and +36.
    step.U8(0).PadTo(4).S32(0).F32(0).F32(0).F32(0).F32(0);
    for (zk_float32 rate : hands) step.F32(rate);
    InstallWideUse({SpEffectEvent(kA, {SpEffectOp(100040, 0, step),
                                       SpEffectOp(100090, 1, SpEffectArgs().F32(3.0f).F32(1.0f))}),
                    SpEffectEvent(kB, {SpEffectOp(100090, 1, SpEffectArgs().F32(3.0f).F32(1.0f))})});
    Player* player = AddPlayer();
    player->parts.appearance.handKind = 4;  // the third rate
    SpEffectCtrl* ctrl = player->Ctrl();
    ASSERT_NE(ctrl->Add(Request(kA)), 0);
    // Hand kind 4 picks the rate 4, so the time of 3 becomes 3 x 4 = 12.
    EXPECT_FLOAT_EQ(ctrl->GetGroups()->status.GetHead()->GetRemainingTime(), 12.0f);
    // kB carries no rate step of its own. It is scaled all the same, because the step outlives the
    // application that set it.
    ctrl->Add(Request(kB, IndexOf(0), 4));
    EXPECT_FLOAT_EQ(ctrl->GetGroups()->status.GetHead()->GetRemainingTime(), 12.0f);  // rate 0 x 4 again
    // No time passes, yet this update ends the rate step, and the next slot keeps its plain 3
    // seconds.
    ctrl->Update(0.0f);
    ctrl->Add(Request(kB, IndexOf(0), 4));
    EXPECT_FLOAT_EQ(ctrl->GetGroups()->status.GetHead()->GetRemainingTime(), 3.0f);
}

TEST_F(HandlerTest, QueuedDamageCarriesTheDamageRowsValuesAndThePlayersStatBonus) {
    damageTables.Attach(game->GetAttackHitManager());
    ZKTest::ChrParamRow damage(100, ZKTest::kDamageParamRowSize);
    // The word 50 at +0 of the damage row names the control row made below, whose 77 ends up as
    // the queued id. The 30 at +12 is the base of the value checked at the end.
    damage.I32(0, 50).I32(12, 30).U8(25, 1).U8(26, 13).U8(27, 13);
    ZKTest::ChrParamRow control(50, ZKTest::kDamageCtrlParamRowSize);
    control.I32(12, 77);
    ASSERT_TRUE(damageTables.Deliver(DamageParamContainer::kPlayerDamageParam, {damage}));
    ASSERT_TRUE(damageTables.Deliver(DamageParamContainer::kDamageCtrlParam, {control}));
    // The arguments are a word at +0, the damage row id at +4, a byte at +8 and a bonus factor at
    // +12. Row 101, which kB asks for, is not in the table.
    InstallWideUse(
        {SpEffectEvent(kA, {SpEffectOp(100120, 0, SpEffectArgs().S32(1).S32(100).U8(3).PadTo(12).F32(2.0f))}),
         SpEffectEvent(kB,
                       {SpEffectOp(100120, 0, SpEffectArgs().S32(1).S32(101).U8(0).PadTo(12).F32(2.0f))})});
    PlayerGameData own;
    // Just the fourth attribute differs from 1, so a bonus drawn from another one would give 2 x 1
    // and show up in the sum.
    own.CopyAttributes({1, 1, 1, 10, 1, 1, 1, 1, 1, 1, 1});
    Player* player = AddPlayer();
    player->SetGameData(&own);
    SpEffectCtrl* ctrl = player->Ctrl();
    ctrl->Add(Request(kA));
    ctrl->Add(Request(kB));  // no such row: nothing queued
    const auto& queued = GetChrQueuedDamage(player);
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].word, 1);
    EXPECT_EQ(queued[0].damageParamId, 100);
    // The base of 30 plus the factor 2 times the attribute 10 gives 50.
    EXPECT_FLOAT_EQ(queued[0].modifiers.additive[1], 30.0f + 2.0f * 10.0f);
    EXPECT_EQ(queued[0].modifiers.id, 77);
}

TEST_F(HandlerTest, TheEventItemWindowAndTheNpcMenuGoThroughTheFrontEnd) {
    InstallWideUse({SpEffectEvent(kA, {SpEffectOpWithoutArguments(100180, 6)}),
                    SpEffectEvent(kB, {SpEffectOpWithoutArguments(100180, 5)})});
    HeldItemsTestSupport::HeldItems held(game->GetGameDataManager(), {62020000});
    ASSERT_TRUE(held.IsReady());
    PlayerGameData data;
    Player* player = AddPlayer();
    player->SetGameData(&data);
    SpEffectCtrl* ctrl = player->Ctrl();
    GoOnline();
    online.SetEventItemThreshold(3);
    // The counter equals the threshold of 3, which shows that reaching it is enough for the prize.
    server.GetPlayerManager()->GetPlayerRecord().counter = 3;
    ASSERT_TRUE(frontEnd.Install(game->GetFeManager()));
    // Clearing the log here leaves just the calls made by the effects to be compared below.
    GameCallLog::Clear();
    ctrl->Add(Request(kA));
    // Giving the prize sets the counter back to 0.
    EXPECT_EQ(server.GetPlayerCounter(), 0);
    EXPECT_EQ(held.GetInventory()->CountHeld(62020000, 3), 1);
    // The counter is now below 3, so this application opens the not-yet window and gives no second
    // item.
    ctrl->Add(Request(kA, IndexOf(0), 4));
    ctrl->Add(Request(kB));
    // The acquisition asks for a save, as any acquisition that is not silent does.
    EXPECT_EQ(
        GameCallLog::Lines(),
        (GameTestSupport::Lines{"FeOperator.OpenNpcMenu 23"}));
    // The prize window, then the not-yet window, each with button text 204.
    const auto& requests = frontEnd.common->requests;
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].message.id, 38000000);
    EXPECT_EQ(requests[1].message.id, 39999999);
    for (const FeCommonSelectRequest& request : requests) {
        EXPECT_EQ(request.option1.id, 204);
        EXPECT_EQ(request.secondFlag, 1);
    }
    ASSERT_NE(GetGameManager()->GetSaveLoadSystem(), nullptr);
    EXPECT_EQ(GetGameManager()->GetSaveLoadSystem()->GetPendingCode(), 7);
}

TEST_F(HandlerTest, TheHostileBulletGoesToTheNearestOfTeamFourOrFiveElseTheFallbacksFirst) {
    InstallWideUse({SpEffectEvent(kA, {SpEffectOpWithoutArguments(1000, 11)})});
    bulletTables.Attach(game->GetBulletManager());
    ASSERT_TRUE(bulletTables.Deliver(BulletManager::kSystemBulletParam,
                                     {ZKTest::ChrParamRow(290001020, ZKTest::kBulletParamRowSize)}));
    Player* player = AddPlayer(1);
    Enemy* friendly = AddEnemy(2);
    Enemy* hostile = AddEnemy(3);
    Enemy* fallback = AddEnemy(4);
    friendly->parts.state.kindByte = 6;
    hostile->parts.state.kindByte = 7;
    // A character's team is looked up from its kind byte in this table. The nearest enemy gets
    // team 1 and the next one team 5, so distance alone would pick the wrong target.
    ChrTeamTypeTable::Set(6, 1);
    ChrTeamTypeTable::Set(7, 5);
    // The friendly target is the nearest; all three are searchable.
    ZKTest::FakeCharacterTarget friendlyTarget(friendly), hostileTarget(hostile), fallbackTarget(fallback);
    friendlyTarget.position = {2.0f, 0.0f, 0.0f, 1.0f};
    hostileTarget.position = {5.0f, 0.0f, 0.0f, 1.0f};
    fallbackTarget.position = {9.0f, 0.0f, 0.0f, 1.0f};
    friendlyTarget.typeClass2 = hostileTarget.typeClass2 = true;
    // The fallback is given flagClear in place of typeClass2. That is how it can be found by the
    // second search even though it is the farthest of the three.
    fallbackTarget.flagClear = true;
    TargetManager* targets = game->GetTargetManager();
    // The targets are registered from farthest to nearest, so the order of registration does not
    // match the order of distance. The casts give the braced list a single element type, which the
    // loop needs.
    for (TargetCtrl* target :
         {static_cast<TargetCtrl*>(&fallbackTarget), static_cast<TargetCtrl*>(&hostileTarget),
          static_cast<TargetCtrl*>(&friendlyTarget)})
        ZKTest::RegisterTarget(targets, target);
    BulletEmitterManager* emitters = game->GetBulletEmitterManager();

    // The id has to be read before the effect is applied: it is the one that the next request will
    // get. The request is then looked up by it.
    zk_uint32 id = emitters->GetNextId();
    player->Ctrl()->Add(Request(kA));
    const BulletEmitRequest* request = emitters->FindRequest(id);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->bulletParamId, 290001020);
    EXPECT_EQ(request->damageParamId, 290001020);
    EXPECT_FLOAT_EQ(request->scales[0], 1.0f);
    EXPECT_EQ(request->owner, GameEntityHandle::FromCharacter(player));
    EXPECT_EQ(request->target, targets->MakeHandle(&hostileTarget));

    // No team 4 or 5: the search without the kind flag and with the state flag gives the target.
    ChrTeamTypeTable::Set(7, 3);
    id = emitters->GetNextId();
    player->Ctrl()->Add(Request(kA, IndexOf(0), 4));
    request = emitters->FindRequest(id);
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->target, targets->MakeHandle(&fallbackTarget));
    // The targets are locals of this test, so they are taken out of the manager before they are
    // destroyed.
    for (TargetCtrl* target :
         {static_cast<TargetCtrl*>(&fallbackTarget), static_cast<TargetCtrl*>(&hostileTarget),
          static_cast<TargetCtrl*>(&friendlyTarget)})
        ZKTest::UnregisterTarget(targets, target);
}

// ---- Bounds

TEST_F(HandlerTest, AnInstructionWhoseArgumentsWouldPassTheFilesEndDoesNothing) {
    // Each effect's one instruction is the last in the file: with its arguments whole it makes a
    // slot, one byte short it does nothing.
    const struct {
        zk_int32 bank;
        zk_int32 index;
        SpEffectArgs args;
    } cases[] = {
        {100050, 3, SpEffectArgs().S32(5)},
        {100060, 0, SpEffectArgs().F32(1.0f).U8(1)},
        {100080, 0, SpEffectArgs().F32(4.0f).S32(0).F32(2.0f)},
        {100090, 1, SpEffectArgs().F32(2.0f).F32(1.0f)},
        {101050, 0, HealArgs(9, 1.0f)},
        {101070, 2, StateArgs(0, 5.0f)},
        {101130, 1, SpEffectArgs().U8(0).PadTo(4).F32(50.0f)},
        {100700, 4, SpEffectArgs().F32(2.0f)},
    };
    Player* player = AddPlayer();
    for (const auto& c : cases) {
        for (bool whole : {false, true}) {
            ZKTest::SpEffectScriptInstruction instruction = SpEffectOp(c.bank, c.index, c.args);
            // Dropping the last byte puts the end of the file inside the arguments.
            if (!whole) instruction.arguments.pop_back();
            Install({{"SpEffectWideUse.emevd", {SpEffectEvent(kA, {instruction})}}});
            // Mode 2 passes the check of the listed instructions, as the whole rounds show, so an
            // empty result in a short round comes from the length.
            player->Ctrl()->Add(Request(kA, IndexOf(0), 2));
            EXPECT_EQ(player->Ctrl()->GetGroups()->CountLiveSlots() != 0, whole) << c.bank << "/" << c.index;
            // The slot is removed and cleared before the next round, since the count covers the
            // live slots of all groups.
            player->Ctrl()->RemoveById(kA);
            player->Ctrl()->Update(0.0f);
        }
    }
}

TEST_F(HandlerTest, OnlyTheTablesOwnBankAndIndexPairsRunAndFarOutOnesDoNothing) {
    // The first pair would meet 100050/3 if bank and index were folded into one number: 100049 x
    // 100 + 103 and 100050 x 100 + 3 are both 10005003. The third has index 3 in its low thirty
    // bits. An exact match of bank and index refuses them.
    InstallWideUse({SpEffectEvent(kA, {SpEffectOp(100049, 103, SpEffectArgs().S32(5)),
                                       SpEffectOp(-169802752, 7, SpEffectArgs().S32(5)),
                                       SpEffectOp(100050, 3 + (1 << 30), SpEffectArgs().S32(5))}),
                    SpEffectEvent(kB, {SpEffectOp(100050, 3, SpEffectArgs().S32(5))})});
    Player* player = AddPlayer();
    player->Ctrl()->Add(Request(kA));
    EXPECT_EQ(player->Ctrl()->GetGroups()->CountLiveSlots(), 0u);
    player->Ctrl()->Add(Request(kB));
    // The exact pair does run, so the zero above is not caused by the argument or by the mode.
    EXPECT_EQ(player->Ctrl()->GetGroups()->heal.GetCount(3), 1u);
}

TEST_F(HandlerTest, ASeparateApplicationTakesItsOwnSequenceAndOneFromItRunsNothing) {
    // kA applies kB separately between two heals of its own and hands it the value 55. kB in turn
    // tries to apply kA, which would go round without end if it ran.
    InstallWideUse(
        {SpEffectEvent(kA,
                       {HealValue(1), SpEffectOp(100700, 1, SpEffectArgs().S32(kB).S32(55)), HealValue(2)}),
         SpEffectEvent(kB, {SpEffectOp(100050, 3), SpEffectOp(100700, 1, SpEffectArgs().S32(kA))}, 1),
         SpEffectEvent(kC, {SpEffectOp(100700, 1, SpEffectArgs().S32(kC)), HealValue(3)})});
    Player* player = AddPlayer();
    SpEffectCtrl* ctrl = player->Ctrl();
    const zk_uint16 sequence = ctrl->Add(Request(kA));
    const auto slots = Slots(ctrl->GetGroups()->heal);
    // The list runs from the newest slot to the oldest: kA's second heal, the one from kB, then
    // kA's first.
    ASSERT_EQ(slots.size(), 3u);  // A, B with A's parameter, A again: B's own 100700/1 ran nothing
    EXPECT_EQ(slots[1]->value, 55);
    EXPECT_EQ(slots[1]->effectId, kB);
    EXPECT_NE(slots[1]->sequence, sequence);
    EXPECT_EQ(slots[1]->serial, 1);
    EXPECT_EQ(slots[0]->sequence, sequence);  // the first application goes on as it was
    EXPECT_EQ(slots[0]->effectId, kA);
    EXPECT_EQ(sequence, slots[2]->sequence);

    // An effect that applies itself separately does so once.
    ctrl->Add(Request(kC));
    // The three earlier slots are joined by two: one from the separate application of kC, whose
    // own 100700/1 does nothing, and one from the outer application as it goes on.
    EXPECT_EQ(ctrl->GetGroups()->heal.GetCount(3), 5u);
}

}  // namespace SpEffectHandlerTest
