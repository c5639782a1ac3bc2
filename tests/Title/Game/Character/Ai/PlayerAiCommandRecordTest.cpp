// The AI player command record: attack kinds and what it stores of them, casts, button presses
// with the load class, values and targets, the held guard and the forced attack of the post-step,
// the cast trigger.
#include <gtest/gtest.h>

#include "Title/Game/Character/ChrNetworkTestSupport.h"
#include "Title/Game/Character/ChrPhysicalProxyTestAccess.h"
#include "Title/Game/Character/Input/PadAttackTestSupport.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Ai/PlayerAiCommandRecord.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"

namespace PlayerAiCommandRecordTest {

using namespace PadAttackTestSupport;
using ZKTest::ChrParamRow;

// Each test gets its own fixture object, so bits and commands set on one record do not reach the
// next test. The base supplies the character, the equipment data and the parameter tables; this
// class adds a command record bound to that character, and helpers that fill the weapon tables.
class RecordTest : public PadAttackTest {
protected:
    void SetUp() override {
        PadAttackTest::SetUp();
        // An ASSERT that fails inside the base SetUp only returns from that function. Without this
        // check Init would go on with a character whose setup was cut short.
        if (HasFatalFailure()) return;
        record.Init(character);
    }
    // The category rows with the motions, one weapon type per test, and weapon 100c + t for each
    // category row c and type t.
    void Tables(const std::vector<ChrParamRow>& categories, const std::vector<ChrParamRow>& motions,
                const std::vector<ChrParamRow>& types = {WeaponTypeRow(10)}) {
        // Weapon ids are derived, not chosen: category row 20 with type 10 gives 100 * 20 + 10 =
        // 2010, the id a test then passes to Arm. A type id of 100 or more would run into the ids
        // of the next category.
        std::vector<ChrParamRow> weapons;
        for (const ChrParamRow& c : categories)
            for (const ChrParamRow& t : types)
                weapons.push_back(WeaponRow(100 * c.id + t.id, static_cast<zk_int32>(c.id), static_cast<zk_int32>(t.id)));
        // A failed ASSERT here leaves only this helper. The calling test goes on and fails at its
        // own expectations.
        ASSERT_TRUE(Install(ChrParamSlot::WeaponActionCategoryParam, categories));
        ASSERT_TRUE(Install(ChrParamSlot::WeaponAttackMotionParam, motions));
        ASSERT_TRUE(Install(ChrParamSlot::WeaponTypeParam, types));
        ASSERT_TRUE(Install(ChrParamSlot::WeaponParam, weapons));
    }
    // Puts the fixture's character into the charged state: the float at 636 of parameter row 5 is
    // the limit 1.0, the status flag is raised and the charge value 2.0 lies above the limit. A
    // test ends the state by lowering chargeValue below 1.0, with the flag left up.
    void Charge() {
        ASSERT_TRUE(Install(ChrParamSlot::ChrParam, {ChrParamRow(5, ZKTest::kChrMainRowSize).F32(636, 1.0f)}));
        character->SetParamId(5);
        Status().SetStatusFlag(ChrStatusFlag::Falling, true);
        Status().chargeValue = 2.0f;
    }

    PlayerAiCommandRecord record;
};

// Pins the values a fresh record has after Init: directions 1 and 5 point along +z, and the target
// value and the command value are -1 for none.
TEST_F(RecordTest, InitialValuesAndTheFrameClearing) {
    EXPECT_EQ(record.GetCharacter(), character);
    EXPECT_EQ(record.GetDirection(1).z, 1.0f);
    EXPECT_EQ(record.GetDirection(5).z, 1.0f);
    EXPECT_EQ(record.GetTargetCommand().value, -1);
    EXPECT_EQ(record.GetCommandValue(), -1);
    // Button 8 raises bit 1:13, and direction 0 gets a y of 2. Both are dirtied first, so the
    // checks after Reset show a clearing and not merely untouched defaults.
    record.PressButton(8, true);
    record.SetDirection(0, {1.0f, 2.0f, 3.0f, 0.0f});
    record.Reset();
    EXPECT_FALSE(record.TestBit(1, 13));
    EXPECT_EQ(record.GetDirection(0).y, 0.0f);
}

// Follows one attack from the hand and button to the stored command: the state of the character
// selects a kind, the category row maps kind and style to a motion id, and the motion row gives
// the sub-type. Charged, kind 8 leads to motion 608 and sub-type 3.
TEST_F(RecordTest, TheChosenAttackBecomesTheHandsCommandWithItsBit) {
    Charge();
    ChrParamRow left = ActionCategoryRow(20);
    // Hand 0 one-handed attacks in style 6: kinds 1, 5 (running) and 8 (charged).
    SetEntry(SetEntry(SetEntry(left, 1, 6, 601), 5, 6, 605), 8, 6, 608);
    // Category 20 with the default type 10 makes weapon 2010, which Arm then puts in hand 0. The
    // three motions have different sub-types, so the stored sub-type tells which row was read.
    Tables({left}, {MotionRow(601, 1), MotionRow(605, 2), MotionRow(608, 3)});
    Arm(0, 2010);
    record.Attack(0, 0);
    const AttackCommand& command = record.GetAttackCommand(0);
    EXPECT_EQ(command.kind, 8);
    EXPECT_EQ(command.attackMotionId, 608);
    EXPECT_EQ(command.subType, 3);
    EXPECT_EQ(command.button, 1) << "buttons 0 and 2 are class 1";
    EXPECT_EQ(command.style, 6);
    // Each hand has its own attack bit in set 0: bit 8 for hand 0 and bit 9 for hand 1. The second
    // check shows that an attack of hand 0 leaves the other hand's bit alone.
    EXPECT_TRUE(record.TestBit(0, 8));
    EXPECT_FALSE(record.TestBit(0, 9));
    // Not charged: the plain first attack.
    Status().chargeValue = 0.5f;
    // There is no Reset in between, so this also shows that a second attack of the same hand
    // overwrites the stored kind, here 8 by 1.
    record.Attack(0, 0);
    EXPECT_EQ(record.GetAttackCommand(0).kind, 1);
    // Button 3 without a kind-9 entry: no attack, nothing changes.
    record.Reset();
    // The Reset before this is needed: bit 0:8 is still up from the two earlier attacks and would
    // hide that this one stored nothing.
    record.Attack(0, 3);
    EXPECT_FALSE(record.TestBit(0, 8));
}

// An action control that moves at a set velocity.
class MovingActionCtrl : public CharacterActionCtrl {
public:
    explicit MovingActionCtrl(CharacterCtrl* character) : CharacterActionCtrl(character) {}
    // Replaces the control's own velocity with a fixed one, so the running rule can be met without
    // any action being played.
    Vector4 GetMoveVelocity() const override { return velocity; }
    // A length of 3 along x, above the running threshold of 2 used below.
    Vector4 velocity = {3.0f, 0.0f, 0.0f, 0.0f};
};

// Both rules hold at the same time here, so the kind that is stored shows their order. Charged
// gives kind 8; once the charge value drops below its limit, the same running character gets kind
// 5.
TEST_F(RecordTest, ChargedAndRunningTheChargedRuleComesFirst) {
    ChrParamRow left = ActionCategoryRow(20);
    SetEntry(SetEntry(SetEntry(left, 1, 6, 601), 5, 6, 605), 8, 6, 608);
    Tables({left}, {MotionRow(601, 1), MotionRow(605, 2), MotionRow(608, 3)});
    // The same limit row as in Charge. That helper raises the flag and value on the fixture's
    // character, while this test drives a separate runner, so the state is set by hand further
    // down.
    ASSERT_TRUE(Install(ChrParamSlot::ChrParam, {ChrParamRow(5, ZKTest::kChrMainRowSize).F32(636, 1.0f)}));
    // The float at 132 is the running threshold 2.0. It is multiplied by the speed factor, so with
    // factor 1 a speed of 3 counts as running.
    ASSERT_TRUE(Install(ChrParamSlot::PlayerCommonParam,
                        {ChrParamRow(0, GetChrParamRequiredRowSize(ChrParamSlot::PlayerCommonParam)).F32(132, 2.0f)}));
    Arm(0, 2010);
    // Running: movement kind 4 at 3 units against a threshold of 2 x speed factor 1, both the
    // action control's and the measured velocity; charged: status flag 76 with 2 against 1.
    ChrNetworkTestSupport::NetCharacter runner(14);
    MovingActionCtrl action(&runner);
    runner.SetActionCtrl(&action);
    // The runner borrows the fixture's equipment data, so the weapon armed above is in its hand 0
    // as well and the same category row applies.
    runner.SetEquipData(&equip);
    runner.SetParamId(5);
    runner.status.movementKind = 4;
    runner.status.speedFactors[0] = 1.0f;
    ChrPhysicalProxyTestAccess::SetMeasuredVelocity(runner.proxy, {3.0f, 0.0f, 0.0f, 0.0f});
    runner.status.SetStatusFlag(ChrStatusFlag::Falling, true);
    runner.status.chargeValue = 2.0f;
    // A second record, bound to the runner through its constructor instead of Init. The fixture's
    // own record takes no part in this test.
    PlayerAiCommandRecord running(&runner);
    running.Attack(0, 0);
    EXPECT_EQ(running.GetAttackCommand(0).kind, 8);
    // 0.5 is below the limit of 1.0, so the charged rule fails although its status flag is still
    // raised. Velocity and movement kind are unchanged, which leaves the running rule to decide.
    runner.status.chargeValue = 0.5f;
    running.Attack(0, 0);
    EXPECT_EQ(running.GetAttackCommand(0).kind, 5) << "the running rule holds too";
    // Both pointers are borrowed. The action control is declared after the runner and so is
    // destroyed before it; without detaching, the runner would hold a dangling pointer while it is
    // destroyed.
    runner.SetEquipData(nullptr);
    runner.SetActionCtrl(nullptr);
}

// Covers two attacks that choose a kind but store no command: a shot with no ammunition and a
// motion row of the cast sub-type. In both cases the hand's bit 0:9 stays down.
TEST_F(RecordTest, ShotsWithoutAmmunitionAndCastsAreNotStored) {
    ChrParamRow right = ActionCategoryRow(21);
    SetEntry(SetEntry(right, 1, 2, 601), 3, 2, 603);
    // Weapon type 11 is the ranged one, so the weapon id is 100 * 21 + 11 = 2111. Motion 601 has
    // sub-type 8, the shot, and 603 has sub-type 12.
    Tables({right}, {MotionRow(601, 8), MotionRow(603, 12)}, {WeaponTypeRow(11, 1)});
    Arm(1, 2111);
    record.Attack(1, 0);
    EXPECT_EQ(record.GetAttackCommand(1).kind, 0) << "no ammunition: no shot";
    EXPECT_FALSE(record.TestBit(0, 9));
    // A ranged weapon's second button chooses as the first does.
    EXPECT_EQ(record.ChooseKind(1, 1), 1);
    ASSERT_TRUE(Install(ChrParamSlot::ArrowParam,
                        {ChrParamRow(2000, GetChrParamRequiredRowSize(ChrParamSlot::ArrowParam)).U8(86, 1)}));
    equip.SetAmmunition(0, 2000, 5);
    // Without this guard the ammunition check below could pass by comparing one null pointer with
    // another.
    ASSERT_NE(equip.GetAmmoRow(1, 0), nullptr);
    // The same call as before the ammunition was set. Now it stores the shot, keeps the ammunition
    // row with the command and raises the hand's bit.
    record.Attack(1, 0);
    EXPECT_EQ(record.GetAttackCommand(1).subType, 8);
    EXPECT_EQ(record.GetAttackCommand(1).ammunition, equip.GetAmmoRow(1, 0));
    EXPECT_TRUE(record.TestBit(0, 9));

    // A sub-type 12 (cast) row: Attack leaves it to Cast.
    ChrParamRow caster = ActionCategoryRow(22);
    // Kinds 1 and 3 both lead to motion 603, so the row found is a cast whichever of them the
    // button selects.
    SetEntry(SetEntry(caster, 1, 2, 603), 3, 2, 603);
    Tables({caster}, {MotionRow(603, 12)});
    Arm(1, 2210);
    // Clears the bit 0:9 left by the shot above, which would otherwise make the last check fail.
    record.Reset();
    record.Attack(1, 1);
    EXPECT_FALSE(record.TestBit(0, 9));
}

// Cast fills two places: the hand's attack command with its bit, and the special command with the
// spell's data. A cast without a spell still fills both, with cast kind 1 and the failure id in
// the special command.
TEST_F(RecordTest, ACastTakesTheSpellsEntryForTheAttackStyleOrFails) {
    ChrParamRow right = ActionCategoryRow(21);
    // Kind 1 has an entry in style 2 and in style 5, because the test casts in both. They share
    // motion 601, so only the spell row makes the results differ.
    SetEntry(SetEntry(right, 1, 2, 601), 1, 5, 601);
    Tables({right}, {MotionRow(601, 12)});
    Arm(1, 2110);
    // A plain enemy's type does not check spell use: the kind stands where the spell has an entry.
    ASSERT_FALSE(record.ChecksSpellUse());
    record.Cast(1, -1);
    EXPECT_EQ(record.GetAttackCommand(1).kind, 1);
    EXPECT_EQ(record.GetAttackCommand(1).subType, 12);
    EXPECT_TRUE(record.TestBit(0, 9));
    EXPECT_EQ(record.GetSpecialCommand().castKind, 1) << "no spell: a failed cast";
    EXPECT_EQ(record.GetSpecialCommand().spellId, PlayerAiCommandRecord::kCastFailureId);

    // Style 2 takes the entry at 20, a paired style 5 with the doubling word the one at 140.
    ChrParamRow spell(900, 190);
    // A style entry holds the cast time at +4, the spell id at +8 and a value at +12. The entry at
    // 140 gets only an id, so its cast time stays 0. The byte at 185 belongs to the whole row and
    // comes back as spellFlag.
    spell.F32(20 + 4, 0.5f).I32(20 + 8, 4242).F32(20 + 12, 1.5f).I32(140 + 8, 4343).U8(185, 7);
    ASSERT_TRUE(Install(ChrParamSlot::SpellParam, {spell}));
    equip.SetSpell(0, 900);  // the current spell
    // With -1 as the second argument the cast uses the spell in slot 0. In style 2 it reads the
    // entry at 20: cast time 0.5, id 4242 and value 1.5, with cast kind 2 and multiplicity 1.
    record.Cast(1, -1);
    CastCommandHead head = record.GetSpecialCommand();
    EXPECT_EQ(head.castKind, 2);
    EXPECT_EQ(head.spellId, 4242);
    EXPECT_EQ(head.value, 1.5f);
    EXPECT_EQ(head.active, 1);
    EXPECT_EQ(head.hand, 1);
    EXPECT_EQ(record.GetCastState().remainingCastTime, 0.5f);
    EXPECT_EQ(record.GetCastState().spellFlag, 7);
    EXPECT_EQ(record.GetCastState().multiplicity, 1);

    // Sets the doubling word. The table was written from a copy of this row, so the changed row
    // has to be installed again before a cast can see it.
    spell.I32(4, 1);
    ASSERT_TRUE(Install(ChrParamSlot::SpellParam, {spell}));
    equip.SetSpell(0, 900);
    equip.SetHoldStyle(5);
    // This cast comes from hand 0 in style 5. With the doubling word it takes id 4343 from the
    // entry at 140, cast kind 8 and multiplicity 2.
    record.Cast(0, -1);
    head = record.GetSpecialCommand();
    EXPECT_EQ(head.castKind, 8);
    EXPECT_EQ(head.spellId, 4343);
    EXPECT_EQ(record.GetCastState().multiplicity, 2);
    // The entry's cast time is 0, so the stored time is raised to the smallest step above 1.0 of a
    // 32-bit float and stays greater than zero.
    EXPECT_EQ(record.GetCastState().remainingCastTime, 1.1920929e-7f) << "a cast time not above the least";
    // ClearFrame takes back the special command: its cast kind returns to 0, which no cast in this
    // test produces.
    record.ClearFrame();
    EXPECT_EQ(record.GetSpecialCommand().castKind, 0);
}

// Buttons 6 and 7 each raise a base bit and at most one more for the load class. Between the two
// limits the medium bit is added, above the upper one the heavy bit, and below both neither.
TEST_F(RecordTest, TheRollAndStepButtonsTakeTheLoadClass) {
    // The limits 30 and 70 are percentages while loadFraction is a fraction: 0.2 is below both,
    // 0.5 lies between them and 0.9 is above both.
    ASSERT_TRUE(Install(ChrParamSlot::ChrEquipLoadParam, {ChrParamRow(1, 20).F32(8, 30.0f).F32(16, 70.0f)}));
    ChrAttributeRecord* state = character->GetAttributeRecord();
    ASSERT_NE(state, nullptr);
    struct Case {
        zk_float32 load;
        bool medium;
        bool heavy;
    };
    for (const Case& c : {Case{0.2f, false, false}, Case{0.5f, true, false}, Case{0.9f, false, true}}) {
        SCOPED_TRACE(c.load);
        state->loadFraction = c.load;
        // Bits add up until a Reset. Without it the medium bit of the 0.5 pass would still be up
        // in the 0.9 pass.
        record.Reset();
        record.PressButton(6, true);
        EXPECT_TRUE(record.TestBit(1, 5));
        // The bit order differs between the two buttons: for button 6 medium is 1:8 and heavy 1:6,
        // while for button 7 medium is 1:11 and heavy 1:10.
        EXPECT_EQ(record.TestBit(1, 8), c.medium);
        EXPECT_EQ(record.TestBit(1, 6), c.heavy);
        record.PressButton(7, true);
        EXPECT_TRUE(record.TestBit(1, 9));
        EXPECT_EQ(record.TestBit(1, 11), c.medium);
        EXPECT_EQ(record.TestBit(1, 10), c.heavy);
    }
    record.Reset();
    record.PressButton(6, false);
    EXPECT_FALSE(record.TestBit(1, 5)) << "a released button does nothing";
}

TEST_F(RecordTest, ButtonsValuesAndTargets) {
    struct Case {
        zk_int32 type;
        zk_int32 set;
        zk_int32 bit;
    };
    // Each entry is a button type with the set and the bit it raises; button 4, for example,
    // raises 1:2. The Reset in the loop makes sure that the bit comes from this button.
    for (const Case& c : {Case{0, 0, 0}, Case{2, 1, 1}, Case{4, 1, 2}, Case{5, 1, 3}, Case{8, 1, 13}}) {
        record.Reset();
        record.PressButton(c.type, true);
        EXPECT_TRUE(record.TestBit(c.set, c.bit)) << c.type;
    }
    record.PressButton(0, true);
    EXPECT_EQ(record.GetActionCategory(), 3);
    // No Reset separates the two presses, so the later button wins: the category goes from 3 to 1.
    // The -1 below is ignored and leaves the 1 in place.
    record.PressButton(1, true);
    EXPECT_EQ(record.GetActionCategory(), 1);
    record.SetActionCategory(-1);
    EXPECT_EQ(record.GetActionCategory(), 1);
    // The guard is a held state with two buttons: 9 starts it and 10 ends it, both by a press.
    record.PressButton(9, true);
    EXPECT_TRUE(record.IsGuardHeld());
    record.PressButton(10, true);
    EXPECT_FALSE(record.IsGuardHeld());

    record.Reset();
    record.PressSide(1, false);
    EXPECT_TRUE(record.TestBit(2, 3));
    record.SetByteValue(0, 7);
    EXPECT_TRUE(record.TestBit(2, 11));
    EXPECT_EQ(record.GetByteValue(0), 7);
    const GameEntityHandle target(0x42u);
    record.SetTarget(target, 5);
    EXPECT_TRUE(record.TestBit(2, 16));
    EXPECT_EQ(record.GetTargetCommand().value, 5);
    // CheckTarget compares the handle with the one SetTarget stored and writes bit 2:19 either
    // way. The same handle 0x42 raises it, and 0x43 lowers it again without a Reset.
    record.CheckTarget(target);
    EXPECT_TRUE(record.TestBit(2, 19));
    record.CheckTarget(GameEntityHandle(0x43u));
    EXPECT_FALSE(record.TestBit(2, 19));
    record.SetPairValue(1, 0.25f);
    EXPECT_TRUE(record.TestBit(1, 14));
    EXPECT_EQ(record.GetPairValue(), 0.25f);
    // Command values: slot group 44; slots outside 0-7 are ignored.
    set.SetSlotItemById(46, 900, 1);
    record.SetCommandValue(2);
    EXPECT_EQ(record.GetCommandValue(), 900);
    EXPECT_TRUE(record.TestBit(2, 0));
    record.SetCommandValue(8);
    EXPECT_EQ(record.GetCommandValue(), 900);

    // Items only while the character may use them (basic movement, no hold counter 50).
    set.SetSlotItemById(EquipSlotOfGroup20(3), 700, 1);
    // No movement node is active yet, so the item is refused although its slot is filled.
    record.UseItem(3);
    EXPECT_FALSE(record.TestBit(2, 4));
    Motion().nodeStates[kNodeSlotBasicMovement] = kNodeStateActive;
    // Counter 28 does not block the use; its state is passed on with the item as counterRaised.
    Status().requestCounters[28] = 1;
    record.UseItem(3);
    EXPECT_TRUE(record.TestBit(2, 4));
    EXPECT_EQ(record.GetItemCommand().item, 700);
    EXPECT_EQ(record.GetItemCommand().counterRaised, 1);
    // The movement node is still active here, so counter 50 alone causes the refusal. The Reset
    // removes the bit of the item accepted before.
    Status().requestCounters[50] = 1;
    record.Reset();
    record.UseItem(3);
    EXPECT_FALSE(record.TestBit(2, 4));
}

// PostStep can store an attack without any Attack call. A held guard gives the guard motion of
// button class 3, and a status flag gives kind 8 for the hand that attacked last.
TEST_F(RecordTest, ThePostStepHoldsTheGuardAndForcesTheLastHandsChargedAttack) {
    ChrParamRow left = ActionCategoryRow(20);
    // Guard: kind 1 for button class 3 of a one-handed hand 0 (style 6); kind 8 for the forced attack.
    SetEntry(SetEntry(left, 1, 6, 613), 8, 6, 608);
    Tables({left}, {MotionRow(613, 13), MotionRow(608, 3)});
    Arm(0, 2010);
    record.PressButton(9, true);
    record.PostStep(1.0f / 60.0f);
    EXPECT_EQ(record.GetAttackCommand(0).subType, 13);
    EXPECT_EQ(record.GetAttackCommand(0).button, 3);
    EXPECT_TRUE(record.TestBit(0, 8));

    record.Reset();
    // The guard must be released first, or the held guard could also supply an attack to this
    // step. The character was not put into the charged state, so kind 8 comes from the forced
    // attack.
    record.PressButton(10, true);
    Status().SetStatusFlag(ChrStatusFlag::FellShort, true);
    Status().lastAttackHand = 0;
    record.PostStep(1.0f / 60.0f);
    EXPECT_EQ(record.GetAttackCommand(0).kind, 8);
    EXPECT_EQ(record.GetAttackCommand(0).attackMotionId, 608);
    EXPECT_TRUE(record.TestBit(0, 8));
}

// Steps through the life of the trigger: a weapon effect during an attack arms it, the delay runs,
// it fires once, and the end of the effect disarms it.
TEST_F(RecordTest, AWeaponEffectArmsTheCastTriggerWhichFiresAfterTheDelay) {
    Status().castTriggerDelay = 0.5f;
    Status().lastAttackHand = 1;
    Motion().nodeStates[kNodeSlotAttack] = kNodeStateActive;
    Motion().weaponEffectWord = 1;
    Motion().weaponEffectStartWord = 1;
    // This step only arms. The delay of 0.5 is covered by the next two steps of 0.25, so the cast
    // goes out in the third step. Both numbers are exact in binary, so no rounding moves the
    // firing by a step.
    record.PostStep(0.25f);
    EXPECT_TRUE(record.IsCastArmed());
    EXPECT_FALSE(record.TestBit(0, 9));
    record.PostStep(0.25f);
    EXPECT_FALSE(record.TestBit(0, 9)) << "the timer counts from the frame after arming";
    record.PostStep(0.25f);
    EXPECT_FLOAT_EQ(record.GetArmTimer(), 0.0f);
    EXPECT_TRUE(record.TestBit(0, 9));
    // The triggered cast has a kind of its own, 10, and uses the last attacking hand, so hand 1
    // raises bit 0:9.
    EXPECT_EQ(record.GetSpecialCommand().castKind, 10);
    EXPECT_EQ(record.GetSpecialCommand().hand, 1);
    // Fired once: the first flag holds it until the effect ends.
    record.Reset();
    // Reset has lowered the bit, so a second firing would show here. The effect word is still 1,
    // and yet the step adds no cast.
    record.PostStep(0.25f);
    EXPECT_FALSE(record.TestBit(0, 9));
    // Clearing the effect word is enough to disarm; the start word is still 1 and the attack node
    // still active.
    Motion().weaponEffectWord = 0;
    record.PostStep(0.25f);
    EXPECT_FALSE(record.IsCastArmed());
}

}  // namespace PlayerAiCommandRecordTest
