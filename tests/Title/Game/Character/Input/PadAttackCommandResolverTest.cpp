// The pad attack command resolver: attack styles, the action-category layout, button decoding,
// kinds and their fall-through, ammunition, fixed weapons, the flick detector, the guard toggle,
// casts and the cast timer.
#include <gtest/gtest.h>

#include "Title/Source/Game/World/Data/GameDataStandIns.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Game/Character/Input/PadAttackTestSupport.h"
#include "Title/Source/Game/Character/Input/PadAttackCommandResolver.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Character/Status/ChrStatusRecord.h"
#include "Title/Game/Item2/HeldItemsTestSupport.h"
#include "Title/Source/Game/World/Data/GameDataStandIns.h"

namespace PadAttackCommandResolverTest {

using namespace PadAttackTestSupport;
using ZKTest::ChrParamRow;

// Runs a PadAttackCommandResolver frame by frame against small parameter tables built by hand and
// checks the command it leaves for each hand. A press leads from the armed weapon to its
// action-category row, from there to an entry picked by kind and attack style, and on to a motion
// row that gives the sub-type. A test installs its tables, arms the hands, runs a frame and only
// then reads the command, since the next frame rebuilds it. The status record and the motion nodes
// are shared inputs that tests write directly. The derived fixtures reuse all this for the stick
// flick and for casts.
class ResolverTest : public PadAttackTest {
protected:
    void SetUp() override {
        PadAttackTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so without this check
        // Reset would run on a character that may not have been made.
        if (HasFatalFailure()) return;
        resolver.Reset(character);
    }
    // The action-category rows, motion rows and weapon types, and for every pair of an
    // action-category row c and a type t the weapon 100c + t naming them (with the extra
    // weapons).
    void Tables(const std::vector<ChrParamRow>& categories, const std::vector<ChrParamRow>& motions,
                const std::vector<ChrParamRow>& types = {WeaponTypeRow(10)},
                std::vector<ChrParamRow> weapons = {}) {
        // Category row 20 with type 10 gives weapon 2010. Type ids have to stay below 100, or two
        // pairs could end up with the same weapon id.
        for (const ChrParamRow& c : categories)
            for (const ChrParamRow& t : types)
                weapons.push_back(WeaponRow(100 * c.id + t.id, static_cast<zk_int32>(c.id), static_cast<zk_int32>(t.id)));
        // ASSERT_TRUE works only in a function returning void, and a failed install leaves the
        // tables after it as they were.
        ASSERT_TRUE(Install(ChrParamSlot::WeaponActionCategoryParam, categories));
        ASSERT_TRUE(Install(ChrParamSlot::WeaponAttackMotionParam, motions));
        ASSERT_TRUE(Install(ChrParamSlot::WeaponTypeParam, types));
        ASSERT_TRUE(Install(ChrParamSlot::WeaponParam, weapons));
    }
    // Hand 0 the weapon of category row 20 (or the one given), hand 1 of 21, both of the type.
    void ArmBoth(zk_int32 type = 10, zk_int32 category0 = 20, zk_int32 category1 = 21) {
        // Uses the numbering of Tables, so the defaults arm weapons 2010 and 2110. A category or
        // type that was not installed gives an id with no weapon row behind it.
        Arm(0, 100 * category0 + type);
        Arm(1, 100 * category1 + type);
    }
    // One call is one frame. The step matters to the timers, so the flick and pending-cast tests
    // pass their own.
    void Frame(const ChrLogicalInput& input, zk_float32 dt = 1.0f / 60.0f) { resolver.Update(dt, &input); }
    const AttackCommand& Command(zk_int32 hand) const { return resolver.GetAttackCommand(hand); }

    PadAttackCommandResolver resolver;
};

TEST_F(ResolverTest, TheAttackStyleFollowsTheHoldingStyleAndTheHand) {
    struct Case {
        zk_int32 holding;
        zk_int32 hand;
        bool flag66;
        bool comboOtherHand;
        zk_int32 style;
    };
    // The ladder flag overrides the holding style: holding 5 on hand 0 gives style 5 without it
    // and 2 with it. Holding 7 is outside the known styles and gives 0.
    const Case cases[] = {
        {0, 0, false, false, 1}, {1, 1, false, false, 2}, {1, 0, false, false, 6}, {2, 0, false, false, 3},
        {3, 1, false, false, 3}, {5, 0, false, false, 5}, {6, 1, false, false, 5}, {4, 1, false, true, 4},
        {4, 1, false, false, 2}, {4, 0, false, false, 6}, {7, 0, false, false, 0}, {0, 1, true, false, 2},
        {5, 0, true, false, 2},
    };
    for (const Case& c : cases) {
        equip.SetHoldStyle(c.holding);
        Status().SetStatusFlag(ChrStatusFlag::LadderAttached, c.flag66);
        // The last attack hand is always the other hand here, so the combo counter alone separates
        // the two cases of holding 4 on hand 1: style 4 with it, style 2 without.
        Status().requestCounters[ChrStatusRecord::kCounterCombo] = c.comboOtherHand ? 1 : 0;
        Status().lastAttackHand = static_cast<zk_uint8>(1 - c.hand);
        EXPECT_EQ(PadAttackCommandResolver::GetAttackStyle(character, c.hand), c.style)
            << "holding " << c.holding << " hand " << c.hand << " flag66 " << c.flag66;
    }
    character->SetEquipData(nullptr);
    EXPECT_EQ(PadAttackCommandResolver::GetAttackStyle(character, 0), 0) << "no equipment";
    character->SetEquipData(&equip);
    EXPECT_EQ(PadAttackCommandResolver::GetAttackStyle(nullptr, 0), 0);
}

TEST_F(ResolverTest, TheActionCategoryRowHoldsFiveStyleBlocksThenTheSharedKinds) {
    struct Case {
        zk_int32 kind;
        zk_int32 style;
        zk_int32 offset;
    };
    // The block of style s starts at 40 * (s - 2), and inside it the kinds run 1 to 6, then 10,
    // then 7 to 9. Kind 9 of style 6 is therefore at 160 + 36 = 196. The shared kinds start at
    // 200, so kind 23 is at 200 + 12 * 4 = 248, and kinds 24 and 25 both use 252. Style 0 gives -1
    // even for the shared kind 11.
    const Case cases[] = {
        {1, 2, 0},    {2, 2, 4},    {6, 2, 20},   {10, 2, 24},  {7, 2, 28},  {9, 2, 36},  {1, 3, 40},
        {8, 4, 112},  {1, 5, 120},  {9, 6, 196},  {11, 2, 200}, {11, 6, 200}, {23, 4, 248}, {24, 3, 252},
        {25, 5, 252}, {0, 2, -1},   {26, 2, -1},  {1, 1, -1},   {11, 0, -1},  {1, 7, -1},
    };
    ChrParamRow row(1, kActionCategoryRowSize);
    // Each word holds 1000 plus its own offset, so the id read back tells where it was read: kind
    // 9 of style 6 has to return 1196.
    for (zk_uint32 at = 0; at < kActionCategoryRowSize; at += 4) row.I32(at, 1000 + static_cast<zk_int32>(at));
    for (const Case& c : cases) {
        EXPECT_EQ(PadAttackCommandResolver::GetActionCategoryOffset(c.kind, c.style), c.offset)
            << "kind " << c.kind << " style " << c.style;
        // Without an offset the motion id is 1, the same value the resolver skips as an empty
        // entry.
        EXPECT_EQ(PadAttackCommandResolver::GetAttackMotionId(row.data.data(), c.kind, c.style),
                  c.offset < 0 ? 1 : 1000 + c.offset);
    }
    EXPECT_EQ(PadAttackCommandResolver::GetAttackMotionId(nullptr, 1, 2), 1) << "no row";
}

TEST_F(ResolverTest, EachHandDecodesItsOwnButtonsAndBothHandsResolveInOneFrame) {
    // One-handed: hand 0 attacks in style 6, hand 1 in style 2.
    ChrParamRow left = ActionCategoryRow(20);
    // SetEntry takes the row, kind, style and motion id and hands the row back, which is why the
    // calls nest. Hand 0 gets entries for style 6 only and hand 1 for style 2 only, so a mixed-up
    // style would find no motion.
    SetEntry(SetEntry(left, 1, 6, 501), 3, 6, 503);
    ChrParamRow right = ActionCategoryRow(21);
    SetEntry(SetEntry(right, 1, 2, 601), 3, 2, 603);
    // The second argument of MotionRow comes back as the command's subType.
    Tables({left, right}, {MotionRow(501, 1), MotionRow(503, 2), MotionRow(601, 1), MotionRow(603, 2)});
    ArmBoth();

    Frame(Input(Bit(1) | Bit(2)));  // hand 0's first button, hand 1's second
    EXPECT_EQ(Command(0).button, 1);
    EXPECT_EQ(Command(0).kind, 1);
    EXPECT_EQ(Command(0).style, 6);
    EXPECT_EQ(Command(0).attackMotionId, 501);
    EXPECT_EQ(Command(0).subType, 1);
    EXPECT_EQ(Command(1).button, 2);
    EXPECT_EQ(Command(1).kind, 3);
    EXPECT_EQ(Command(1).attackMotionId, 603);
    EXPECT_EQ(Command(1).hand, 1);
    // The second argument is the held mask. Bits 0 and 1 are the first buttons of hands 1 and 0,
    // bits 2 and 3 their second ones. Held instead of pressed, a first button counts as button 3
    // and a second one as button 4.
    const ChrLogicalInput held = Input(0, Bit(3) | Bit(0));
    EXPECT_FALSE(resolver.IsButton1(0, &held));
    Frame(held);
    EXPECT_EQ(Command(0).button, 4) << "holding hand 0's second button";
    EXPECT_EQ(Command(1).button, 3);
    Frame(Input(0));
    EXPECT_EQ(Command(0).kind, 0) << "commands are rebuilt every frame";
    EXPECT_EQ(Command(0).hand, 0) << "the hand stays";

    // Bit 8 of the flag set: both hands resolve button 1, and the last attack hand chains kind 8.
    ChrParamRow left8 = ActionCategoryRow(20);
    SetEntry(SetEntry(left8, 1, 6, 501), 8, 6, 508);
    Tables({left8, right}, {MotionRow(501, 1), MotionRow(508, 1), MotionRow(601, 1)});
    ArmBoth();
    Status().SetStatusFlag(ChrStatusFlag::FellShort, true);
    Status().lastAttackHand = 0;
    // No bit is pressed or held, so the flag alone makes both hands resolve button 1.
    Frame(Input(0));
    EXPECT_EQ(Command(0).kind, 8);
    EXPECT_EQ(Command(0).attackMotionId, 508);
    EXPECT_EQ(Command(1).button, 1);
    EXPECT_EQ(Command(1).kind, 1);
}

TEST_F(ResolverTest, AnEntryOfOneIsSkippedAndTheNextRuleTried) {
    // A combo after hand 1's kind 1 continues with kind 2 only where the row has it.
    ChrParamRow with = ActionCategoryRow(21);
    SetEntry(SetEntry(with, 1, 2, 601), 2, 2, 602);
    // Kind 2 stays unset in this row, so the combo rule finds nothing to play and the resolver
    // falls back to kind 1 and motion 601.
    ChrParamRow without = ActionCategoryRow(22);
    SetEntry(without, 1, 2, 601);
    Tables({with, without}, {MotionRow(601, 1), MotionRow(602, 1)});
    Status().requestCounters[ChrStatusRecord::kCounterCombo] = 1;
    Status().lastAttackHand = 1;
    Status().lastAttackKind = 1;
    // Hand 0 gets weapon 2010, for which no row is installed here. The checks look at hand 1
    // alone.
    ArmBoth(10, 20, 21);
    Frame(Input(Bit(0)));
    EXPECT_EQ(Command(1).kind, 2);
    EXPECT_EQ(Command(1).attackMotionId, 602);
    ArmBoth(10, 20, 22);
    Frame(Input(Bit(0)));
    EXPECT_EQ(Command(1).kind, 1);
    EXPECT_EQ(Command(1).attackMotionId, 601);
}

TEST_F(ResolverTest, AChargedAttackComesFirstForBothButtonsWhereTheRowHasIt) {
    // A charge of 2 against the character row's threshold of 1 (float at 636).
    ASSERT_TRUE(Install(ChrParamSlot::ChrParam, {ChrParamRow(5, ZKTest::kChrMainRowSize).F32(636, 1.0f)}));
    character->SetParamId(5);
    // The flag stays set for the whole test, so the last check, a charge of 0.5 against the
    // threshold of 1, turns on the charge alone.
    Status().SetStatusFlag(ChrStatusFlag::Falling, true);
    Status().chargeValue = 2.0f;
    ChrParamRow with = ActionCategoryRow(21);
    SetEntry(SetEntry(SetEntry(with, 1, 2, 601), 3, 2, 603), 8, 2, 608);
    ChrParamRow without = ActionCategoryRow(22);
    SetEntry(SetEntry(without, 1, 2, 601), 3, 2, 603);
    Tables({with, without}, {MotionRow(601, 1), MotionRow(603, 2), MotionRow(608, 3)});
    ArmBoth(10, 21, 21);
    Frame(Input(Bit(0)));
    EXPECT_EQ(Command(1).kind, 8);
    // Without the charge this button gives kind 3, as the row without a kind-8 entry shows below.
    Frame(Input(Bit(2)));
    EXPECT_EQ(Command(1).kind, 8);
    EXPECT_EQ(Command(1).attackMotionId, 608);
    ArmBoth(10, 22, 22);
    Frame(Input(Bit(2)));
    EXPECT_EQ(Command(1).kind, 3) << "no kind-8 entry: the next rule";
    ArmBoth(10, 21, 21);
    Status().chargeValue = 0.5f;
    Frame(Input(Bit(0)));
    EXPECT_EQ(Command(1).kind, 1) << "not charged enough";
}

TEST_F(ResolverTest, AShieldTurnsTheSecondButtonIntoTheFirst) {
    ChrParamRow right = ActionCategoryRow(21);
    SetEntry(SetEntry(right, 1, 2, 601), 3, 2, 603);
    // Weapons 2110 and 2113 share category row 21 and its entries, so the weapon type alone
    // accounts for the change of kind.
    Tables({right}, {MotionRow(601, 1), MotionRow(603, 2)}, {WeaponTypeRow(10), WeaponTypeRow(13, 0, 2)});
    ArmBoth(13, 21, 21);
    Frame(Input(Bit(2)));
    EXPECT_EQ(Command(1).button, 2) << "the command keeps the button pressed";
    EXPECT_EQ(Command(1).kind, 1);
    ArmBoth(10, 21, 21);
    Frame(Input(Bit(2)));
    EXPECT_EQ(Command(1).kind, 3);
}

TEST_F(ResolverTest, RangedCommandsWithoutAmmunitionTakeTheCategorysMotion) {
    ChrParamRow right = ActionCategoryRow(21);
    SetEntry(SetEntry(right, 1, 2, 601), 13, 5, 613);
    Tables({right}, {MotionRow(601, 8), MotionRow(613, 9)},
           {WeaponTypeRow(11, 1), WeaponTypeRow(12, 2), WeaponTypeRow(13, 3), WeaponTypeRow(14, 5)});
    struct Case {
        zk_int32 type;
        zk_int32 id;
    };
    // The second argument of WeaponTypeRow decides the replacement: 1 and 2 give 40215030, 3 gives
    // 42215030, and 5 keeps the row's own 601.
    const Case cases[] = {{11, 40215030}, {12, 40215030}, {13, 42215030}, {14, 601}};
    for (const Case& c : cases) {
        ArmBoth(c.type, 21, 21);
        Frame(Input(Bit(0)));
        // The sub-type still comes from motion row 601. Only the motion id is replaced.
        EXPECT_EQ(Command(1).subType, 8);
        EXPECT_EQ(Command(1).attackMotionId, c.id) << "type " << c.type;
        EXPECT_EQ(Command(1).ammunition, nullptr);
    }
    // With ammunition the row's id stands; a count of 1 is too few for a two-weapon kind.
    ArmBoth(11, 21, 21);
    ASSERT_TRUE(Install(ChrParamSlot::ArrowParam,
                        {ChrParamRow(2000, GetChrParamRequiredRowSize(ChrParamSlot::ArrowParam)).U8(86, 1)}));
    equip.SetAmmunition(0, 2000, 1);
    ASSERT_NE(equip.GetAmmoRow(1, 0), nullptr);
    Frame(Input(Bit(0)));
    EXPECT_EQ(Command(1).attackMotionId, 601);
    EXPECT_EQ(Command(1).ammunition, equip.GetAmmoRow(1, 0));
    // Holding style 5 is attack style 5, where hand 0's first button resolves to kind 13 and entry
    // 613 of sub-type 9. The count of 1 that served kind 1 does not serve this kind, so the
    // ammunition stays null and 40215030 takes the place of 613.
    equip.SetHoldStyle(5);
    Frame(Input(Bit(1)));
    EXPECT_EQ(Command(0).kind, 13) << "hand 0 of a pair";
    EXPECT_EQ(Command(0).hand, 0);
    EXPECT_EQ(Command(0).ammunition, nullptr);
    EXPECT_EQ(Command(0).attackMotionId, 40215030);
}

TEST_F(ResolverTest, OnTheLadderTheFixedWeaponsAttack) {
    ChrParamRow fixed = ActionCategoryRow(30);
    SetEntry(SetEntry(fixed, 1, 6, 701), 3, 2, 703);
    ChrParamRow plain = ActionCategoryRow(20);
    // These ids do not follow the 100c + t numbering, so they go in as extra weapons. All four use
    // category row 30, so each of them leads to motions 701 and 703.
    Tables({fixed, plain}, {MotionRow(701, 1), MotionRow(703, 2)}, {WeaponTypeRow(10)},
           {WeaponRow(3401000, 30, 10), WeaponRow(3402000, 30, 10), WeaponRow(3403000, 30, 10),
            WeaponRow(3404000, 30, 10)});
    // Row 20 has no entries set, so 701 or 703 in a command can only have come from a fixed
    // weapon.
    ArmBoth(10, 20, 20);
    EXPECT_EQ(PadAttackCommandResolver::GetFixedWeaponId(character, 0), 3403000);
    EXPECT_EQ(PadAttackCommandResolver::GetFixedWeaponId(character, 1), 3404000);
    CharacterCtrl* bodied = MakeCharacter(1);
    ASSERT_NE(bodied, nullptr);
    EXPECT_EQ(PadAttackCommandResolver::GetFixedWeaponId(bodied, 0), 3401000) << "the fist of the effect view";
    EXPECT_EQ(PadAttackCommandResolver::GetFixedWeaponId(bodied, 1), 3402000);
    ChrStatusRecord* bodiedStatus = bodied->GetStatusRecord();
    ASSERT_NE(bodiedStatus, nullptr);
    // Of these three words, hand 0 reads the second and hand 1 the third. A result of 911 would
    // show that the wrong word was read.
    bodiedStatus->effectWords[5] = 911;
    bodiedStatus->effectWords[6] = 912;
    bodiedStatus->effectWords[7] = 913;
    EXPECT_EQ(PadAttackCommandResolver::GetFixedWeaponId(bodied, 0), 3401000) << "strong-fist ids need the flag";
    bodiedStatus->SetCondition(ChrCondition::StrongFist, true);
    EXPECT_EQ(PadAttackCommandResolver::GetFixedWeaponId(bodied, 0), 912) << "the view's second strong fist";
    EXPECT_EQ(PadAttackCommandResolver::GetFixedWeaponId(bodied, 1), 913);
    bodiedStatus->SetCondition(ChrCondition::StrongFist, false);

    Motion().nodeStates[kNodeSlotLadder] = kNodeStateActive;
    Frame(Input(Bit(1)));
    EXPECT_EQ(Command(0).kind, 0) << "only from the ladder idle or a special action";
    Motion().nodeStates[kNodeSlotLadderIdle] = kNodeStateActive;
    // Both buttons are pressed in the same frame: hand 0 resolves kind 1 in style 6 and hand 1
    // kind 3 in style 2, each through its own fixed weapon.
    Frame(Input(Bit(1) | Bit(2)));
    EXPECT_EQ(Command(0).kind, 1);
    EXPECT_EQ(Command(0).fixedWeapon, 1);
    EXPECT_EQ(Command(0).attackMotionId, 701);
    EXPECT_EQ(Command(1).kind, 3);
    EXPECT_EQ(Command(1).attackMotionId, 703);
    // The active bit stays set beside the transition bit, so a test for the active bit alone would
    // still take the fixed weapon.
    Motion().nodeStates[kNodeSlotLadder] = kNodeStateActive | kNodeStateInTransition;
    Frame(Input(Bit(1)));
    EXPECT_EQ(Command(0).fixedWeapon, 0) << "a ladder in transition is not fixed style";
}

TEST_F(ResolverTest, BlocksAndTheCaughtStateStopAHand) {
    ChrParamRow right = ActionCategoryRow(21);
    SetEntry(SetEntry(right, 1, 2, 601), 3, 2, 603);
    Tables({right}, {MotionRow(601, 1), MotionRow(603, 2)});
    ArmBoth(10, 21, 21);
    Status().lastAttackHand = 1;
    Status().button1BlockWord = 1;
    Frame(Input(Bit(0) | Bit(3)));
    EXPECT_EQ(Command(1).kind, 0);
    // Both values together make the special state. Further down actionKind returns to 0 while the
    // flag byte stays 1, and the block on button 2 holds again, so the byte alone does not lift
    // it.
    Status().actionKind = 1;
    Status().actionFlagByte = 1;
    Frame(Input(Bit(0)));
    EXPECT_EQ(Command(1).kind, 1) << "the special state lifts the block";
    Status().button1BlockWord = 0;
    Status().button2BlockWord = 1;
    Status().actionKind = 0;
    // With both buttons pressed the hand settles on button 1 and the block on button 2 has no
    // effect. The next frame presses the second button alone to show that its block is in force.
    Frame(Input(Bit(0) | Bit(2)));
    EXPECT_EQ(Command(1).kind, 1) << "the first button is decoded first";
    Frame(Input(Bit(2)));
    EXPECT_EQ(Command(1).kind, 0);
    Status().button2BlockWord = 0;
    // Both block words are 0 by now, so the caught node is the only thing left to stop the hand.
    Motion().nodeStates[kNodeSlotCaught] = kNodeStateActive;
    Frame(Input(Bit(0)));
    EXPECT_EQ(Command(1).kind, 0);
    Motion().nodeStates[kNodeSlotCaught] = 0;
    // A weapon id of -1 empties the hand. The caught node is cleared first so that it cannot be
    // the reason for the missing command.
    Arm(1, -1);
    Frame(Input(Bit(0)));
    EXPECT_EQ(Command(1).kind, 0) << "an empty hand does not act";
}

// Adds the settings row and a stick gesture for the flick detector. No weapon tables are
// installed, because the checks read only the flick state and the stick history.
class FlickTest : public ResolverTest {
protected:
    // 1/32 is exact in binary floating point, so rest times add up without rounding and the test
    // can sit right on the 0.125 s limit.
    static constexpr zk_float32 kStep = 1.0f / 32.0f;
    // Cooldown 1 s, the window, tilt 0.5, a neutral rest of 0.125 s, tolerance 0.5 rad.
    void Common(zk_uint32 window) {
        ChrParamRow row(0, ZKTest::kPlayerCommonRowSize);
        // The window is an integer and goes in as raw bytes through Put. Writing it with F32 would
        // store a float's bit pattern in its place.
        row.F32(104, 1.0f).Put(108, &window, 4).F32(112, 0.5f).F32(116, 0.125f).F32(120, 0.5f);
        ASSERT_TRUE(Install(ChrParamSlot::PlayerCommonParam, {row}));
    }
    // Rest for the frames, then push the stick forward in one frame.
    void RestThenPush(zk_int32 restFrames, zk_float32 x = 0.0f, zk_float32 y = 1.0f) {
        // The push takes a frame of its own, so n rest frames give n/32 s of rest before it.
        for (zk_int32 i = 0; i < restFrames; ++i) Frame(Input(0), kStep);
        Frame(Input(0, 0, x, y), kStep);
    }
};

TEST_F(FlickTest, APushFromALongEnoughRestWithinTheWindowIsAFlick) {
    struct Case {
        zk_uint32 window;
        zk_int32 restFrames;
        zk_float32 x, y;
        bool flick;
    };
    // Four frames make exactly 0.125 s and still count, so the required rest includes its limit. A
    // sideways push lies a quarter turn, about 1.57 rad, from forward, far beyond the tolerance of
    // 0.5.
    const Case cases[] = {
        {4, 4, 0.0f, 1.0f, true},    // 0.125 s of rest
        {4, 3, 0.0f, 1.0f, false},   // 0.09375 s: too short
        {1, 10, 0.0f, 1.0f, false},  // a window of 1 never flicks
        {0, 10, 0.0f, 1.0f, false},
        {4, 10, 1.0f, 0.0f, false},  // sideways: outside the tolerance
        {4, 10, 0.0f, 0.4f, false},  // below the tilt threshold
    };
    for (const Case& c : cases) {
        // The first case ends in a flick, which leaves the detector waiting for neutral and
        // cooling down. Without a reset the later cases would fail to flick for that reason
        // instead of their own.
        resolver.Reset(character);
        Common(c.window);
        RestThenPush(c.restFrames, c.x, c.y);
        EXPECT_EQ(resolver.GetFlickFlag(), c.flick) << "window " << c.window << " rest " << c.restFrames;
        EXPECT_EQ(resolver.IsWaitingForNeutral(), c.flick);
    }
}

TEST_F(FlickTest, AFlickFreezesTheHistoryUntilNeutralAndCoolsDown) {
    Common(4);
    RestThenPush(6);
    ASSERT_TRUE(resolver.GetFlickFlag());
    // The stick stays forward. With an ordinary history, sample 3 would be one of the rest frames
    // and have length 0, so a length of 1 shows that the samples were overwritten.
    Frame(Input(0, 0, 0.0f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(resolver.GetStickSample(3).length, 1.0f) << "history set to ones while waiting";
    EXPECT_TRUE(resolver.IsWaitingForNeutral());
    // The cooldown also ran while the stick was held: 0.5 s then and 0.5 s now use up the whole
    // second, so the flag drops in the same frame that ends the wait.
    Frame(Input(0), 0.5f);
    EXPECT_FALSE(resolver.IsWaitingForNeutral());
    EXPECT_FALSE(resolver.GetFlickFlag()) << "1 s of cooldown ran out";
    EXPECT_FLOAT_EQ(resolver.GetStickSample(0).length, 0.0f);
    EXPECT_EQ(resolver.GetTiltFrameCount(), 0);
}

TEST_F(ResolverTest, TheGuardToggleMakesAGuardCommandFromTheFirstGuardEntry) {
    ChrParamRow right = ActionCategoryRow(21);
    SetEntry(SetEntry(right, 1, 2, 601), 3, 2, 613);
    ChrParamRow left = ActionCategoryRow(20);
    SetEntry(left, 3, 6, 513);
    // Both hands have an entry of sub-type 13 under kind 3, so the checks show which one the
    // search reaches first.
    Tables({left, right}, {MotionRow(601, 1), MotionRow(613, 13), MotionRow(513, 13)});
    ArmBoth();
    // Bit 24 switches the toggle on. No attack button is pressed, so the button 4 and kind 3 seen
    // below come from the search and not from the pad.
    Frame(Input(Bit(24)));
    EXPECT_TRUE(resolver.GetGuardToggle());
    EXPECT_EQ(Command(0).subType, 13) << "hand 0's button 4 entry guards";
    EXPECT_EQ(Command(0).button, 4);
    EXPECT_EQ(Command(0).kind, 3);
    EXPECT_EQ(Command(0).attackMotionId, 513);
    EXPECT_EQ(Command(1).subType, 0) << "the search ends at the first hit";
    // Hand 0 keeps its guard command from the toggle while hand 1 resolves this press in the same
    // frame.
    Frame(Input(Bit(0)));
    EXPECT_EQ(Command(0).subType, 13) << "the toggle stays on";
    EXPECT_EQ(Command(1).kind, 1) << "the hands still resolve";
    // With this flag set the frame makes no guard command, and after the second press of bit 24
    // the toggle reads off.
    Status().SetStatusFlag(ChrStatusFlag::MenuIdle, true);
    Frame(Input(0));
    EXPECT_EQ(Command(0).subType, 0);
    Frame(Input(Bit(24)));
    EXPECT_FALSE(resolver.GetGuardToggle());
}

// Sets up both hands so that an attack press yields a command of sub-type 12. SetCastCommand works
// from that command, so each test has to run a frame with the press before calling it.
class CastTest : public ResolverTest {
protected:
    void SetUp() override {
        ResolverTest::SetUp();
        if (HasFatalFailure()) return;
        // Every style's catalyst entry for kinds 1 and 3 of both hands is a cast (sub-type 12).
        ChrParamRow left = ActionCategoryRow(20);
        ChrParamRow right = ActionCategoryRow(21);
        // Styles 2 to 6 are the ones with a block of their own in the category row, so the tests
        // can change the holding style without installing new tables.
        for (zk_int32 style = 2; style <= 6; ++style) {
            SetEntry(SetEntry(left, 1, style, 801), 3, style, 801);
            SetEntry(SetEntry(right, 1, style, 801), 3, style, 801);
        }
        // Kinds from 11 on lie in the block shared by the styles, so the style given here only has
        // to be a valid one.
        SetEntry(SetEntry(left, 13, 5, 801), 15, 5, 801);
        SetEntry(SetEntry(right, 13, 5, 801), 15, 5, 801);
        SetEntry(SetEntry(right, 11, 3, 801), 12, 3, 801);
        SetEntry(SetEntry(left, 11, 3, 801), 12, 3, 801);
        Tables({left, right}, {MotionRow(801, 12), MotionRow(802, 1)});
        ArmBoth();
        // 190 bytes are just enough for the last field the tests use, byte 189.
        Spell(ChrParamRow(900, 190));
        equip.SetSpell(0, 900);
    }
    // The row as the only row of the spell table.
    const zk_uint8* Spell(const ChrParamRow& row) {
        // EXPECT_TRUE, because ASSERT_TRUE cannot be used in a function that returns a value. Each
        // call installs a new table, so take the returned pointer again instead of keeping one
        // from an earlier call.
        EXPECT_TRUE(Install(ChrParamSlot::SpellParam, {row}));
        return static_cast<const zk_uint8*>(Characters()->GetSpellParam(static_cast<zk_int32>(row.id)));
    }
};

TEST_F(CastTest, TheCastKindFollowsTheStyleAndTheButton) {
    struct Case {
        zk_int32 holding;
        zk_int32 hand;
        zk_int32 argument;
        zk_int32 kind;
    };
    // Not a player here, so every cast that gets a kind fails with kind 1; the kind decides
    // whether anything happens at all.
    const Case cases[] = {
        {1, 1, 2, 1}, {1, 1, 1, 1}, {1, 1, 3, 0}, {1, 1, 4, 0}, {1, 0, 2, 1}, {2, 1, 2, 1}, {5, 0, 2, 1},
    };
    for (const Case& c : cases) {
        equip.SetHoldStyle(c.holding);
        // The frame also has to clear the cast command of the round before: the third case expects
        // kind 0 right after one that left kind 1.
        Frame(Input(Bit(c.hand == 0 ? 1 : 0)));
        ASSERT_EQ(Command(c.hand).subType, 12) << "holding " << c.holding;
        resolver.SetCastCommand(c.hand, 0, c.argument);
        EXPECT_EQ(resolver.GetCastCommand().castKind, c.kind) << "holding " << c.holding << " x " << c.argument;
        if (c.kind == 1) {
            EXPECT_EQ(resolver.GetCastCommand().spellId, PadAttackCommandResolver::kCastFailureId);
            EXPECT_EQ(resolver.GetCastCommand().active, 0);
            EXPECT_EQ(resolver.GetCastCommand().hand, c.hand);
        }
    }
    // A command of another sub-type or a pending cast leaves the cast command alone.
    Frame(Input(0));
    // The empty frame left hand 1 with sub-type 0, so there is no cast command to build from.
    resolver.SetCastCommand(1, 0, 2);
    EXPECT_EQ(resolver.GetCastCommand().castKind, 0);
    resolver.SetPendingCast(1.0f, 1, 1);
    // The attack node has to be active before the frame runs, or Update would drop the pending
    // cast and the press could set a new command.
    Motion().nodeStates[kNodeSlotAttack] = kNodeStateActive;
    Frame(Input(Bit(0)));
    resolver.SetCastCommand(1, 0, 2);
    EXPECT_EQ(resolver.GetCastCommand().castKind, 11) << "the pending cast keeps its command";
}

TEST_F(CastTest, APlayerWhoMayCastGetsTheEntrysSpellAndPaysThroughThePlayerData) {
    PlayerCtrl* player = MakeCharacter<PlayerCtrl>(14);
    ASSERT_NE(player, nullptr);
    PlayerGameData& data = *player->GetGameData();
    // SetUp bound the resolver to a character that is not a player, whose casts fail.
    resolver.Reset(player);
    // Paired catalysts (style 5) double the cast of hand 0 when the spell's second word is set;
    // the entry of button 2 at 160 holds time 0, id 7000 and value 2.5.
    ChrParamRow row(900, 190);
    // Inside an entry the id lies at byte 8 and the value at byte 12, so for the entry at 160 they
    // are at 168 and 172. The word at 4 is the one that doubles the cast, and byte 185 comes back
    // as spellFlag.
    row.I32(4, 1).U8(185, 3).I32(168, 7000).F32(172, 2.5f);
    Spell(row);
    equip.SetSpell(0, static_cast<zk_int32>(row.id));
    ChrParamRow type = WeaponTypeRow(10);
    type.U8(0, 1);  // slot kind 0 usable with this catalyst
    ChrParamRow left = ActionCategoryRow(20);
    SetEntry(left, 15, 5, 801);
    ChrParamRow right = ActionCategoryRow(21);
    Tables({left, right}, {MotionRow(801, 12)}, {type});
    ArmBoth();
    equip.SetHoldStyle(5);
    // The remaining casts are the player's inventory's counter, which only the local player's own
    // equipment reaches.
    player->SetChrType(1);
    set.SetOwner(player);
    game->TakePlayer(player);
    ASSERT_TRUE(set.IsOwnerPlayerType());
    ASSERT_NE(HeldItemsTestSupport::HeldItems::Created(game->GetGameDataManager()), nullptr);
    EquipInventoryStandIn& inventory = GetEquipInventoryStandIn();
    // Two casts are exactly enough for one doubled cast.
    inventory.counter = 2;
    // Bit 3 is hand 0's second button, which in style 5 resolves to kind 15, the only entry set in
    // either row.
    ChrLogicalInput press = Input(Bit(3));
    resolver.Update(1.0f / 60.0f, &press);
    ASSERT_EQ(Command(0).kind, 15);
    resolver.SetCastCommand(0, 0, 2);
    const CastCommand& cast = resolver.GetCastCommand();
    EXPECT_EQ(cast.active, 1);
    EXPECT_EQ(cast.castKind, 9);
    EXPECT_EQ(cast.spellId, 7000);
    EXPECT_FLOAT_EQ(cast.value, 2.5f);
    // The entry's time of 0 is raised to the float epsilon, so the remaining time starts just
    // above 0.
    EXPECT_FLOAT_EQ(cast.remainingCastTime, 1.1920929e-7f) << "at least the least time";
    EXPECT_EQ(cast.multiplicity, 2);
    EXPECT_EQ(cast.spellFlag, 3);
    // The doubled cast is recorded as one use, not two.
    ASSERT_EQ(data.spellUses.size(), 1u);
    EXPECT_EQ(data.spellUses[0].argument, 0) << "the hand";
    // One cast left is too few for a doubled cast: the cast fails.
    inventory.counter = 1;
    resolver.Update(1.0f / 60.0f, &press);
    resolver.SetCastCommand(0, 0, 2);
    EXPECT_EQ(resolver.GetCastCommand().castKind, 1);
    EXPECT_EQ(resolver.GetCastCommand().spellId, PadAttackCommandResolver::kCastFailureId);
    // The failed cast adds no use: the one counted here is from the successful cast above.
    EXPECT_EQ(data.spellUses.size(), 1u);
    // The inventory is reached by reference and outlives this block, so its counter is set back
    // along with the game's player and the equipment's owner.
    inventory = EquipInventoryStandIn();
    game->TakePlayer(nullptr);
    set.SetOwner(nullptr);
}

TEST_F(CastTest, TheCastEntryDependsOnTheStyleAndTheButtonClass) {
    struct Case {
        zk_int32 style;
        bool secondWord;
        zk_int32 argument;
        zk_int32 at;
    };
    // The entries are 20 bytes apart. Arguments 1 and 3 take the first entry of a pair, 2 and 4
    // the second. Styles 2 and 6 share the pair at 20 and 40, and style 5 uses its own pair at 140
    // and 160 only with the second word set. Without it, it takes style 4's pair at 100 and 120.
    const Case cases[] = {
        {2, false, 1, 20},  {6, false, 2, 40},  {3, false, 3, 60},  {3, false, 2, 80}, {4, false, 1, 100},
        {4, false, 4, 120}, {5, true, 1, 140},  {5, true, 2, 160},  {5, false, 1, 100}, {5, false, 2, 120},
        {1, false, 1, -1},  {7, false, 1, -1},
    };
    for (const Case& c : cases) {
        const zk_uint8* spell = equip.GetSpellRow(-1);
        const zk_uint8* entry = PadAttackCommandResolver::GetCastEntry(spell, c.secondWord, c.style, c.argument);
        EXPECT_EQ(entry ? entry - spell : -1, c.at) << "style " << c.style << " x " << c.argument;
    }
    // A row of 60 bytes holds the entries at 20 and 40 only.
    const zk_uint8* shortRow = Spell(ChrParamRow(901, 60));
    EXPECT_NE(PadAttackCommandResolver::GetCastEntry(shortRow, false, 2, 2), nullptr);
    // The entry for style 3 would start at byte 60, right where this row ends, while the one at 40
    // still fits with its 20 bytes.
    EXPECT_EQ(PadAttackCommandResolver::GetCastEntry(shortRow, false, 3, 1), nullptr);
    EXPECT_EQ(PadAttackCommandResolver::GetCastEntry(nullptr, false, 2, 1), nullptr);
}

TEST_F(CastTest, SpellSlotsAndRequirementsGateTheCast) {
    // The slot kind picks the usable-flag byte: kinds 0-3 bytes 0-3, kind 4 byte 83.
    std::vector<zk_uint8> flags(84, 0);
    flags[2] = 1;
    flags[83] = 1;
    // Kind 0 is refused because its byte is 0, kind 5 because no byte belongs to it.
    const zk_uint8 kinds[] = {0, 2, 4, 5};
    const bool usable[] = {false, true, true, false};
    for (zk_int32 i = 0; i < 4; ++i) {
        const zk_uint8* spell = Spell(ChrParamRow(900, 190).U8(187, kinds[i]));
        EXPECT_EQ(PadAttackCommandResolver::IsSpellSlotUsable(spell, flags.data()), usable[i]);
    }
    // A row of 187 bytes ends at offset 186, one short of the slot kind at 187.
    EXPECT_FALSE(PadAttackCommandResolver::IsSpellSlotUsable(Spell(ChrParamRow(900, 187)), flags.data()))
        << "a row too short for its slot kind";
    EXPECT_FALSE(PadAttackCommandResolver::IsSpellSlotUsable(Spell(ChrParamRow(900, 190)), nullptr));
    // Requirements 12 and 20 less the item's bonus (low byte 4, high byte 30: never below 0).
    PlayerGameData data;
    zk_int16 attributes[PlayerGameData::kAttributeCount] = {1, 1, 1, 1, 1, 1, 8, 1, 1, 1, 1};
    ASSERT_TRUE(data.SetAttributes(attributes));
    const zk_uint8* spell = Spell(ChrParamRow(900, 190).U8(188, 12).U8(189, 20));
    EXPECT_FALSE(PadAttackCommandResolver::MeetsSpellRequirements(spell, &data, 7));
    // The bonus counts for one item, and 7 is also the item passed to the check. Before this, the
    // attribute of 8 falls short of the requirement of 12.
    data.spellBonusItem = 7;
    // The low byte lowers the first requirement to 12 - 4 = 8, which the attribute of 8 just
    // meets. The high byte would take the second to 20 - 30 and is held at 0, so an attribute of 1
    // is enough.
    data.spellRequirementBonus = static_cast<zk_uint16>(4 | (30 << 8));
    EXPECT_TRUE(PadAttackCommandResolver::MeetsSpellRequirements(spell, &data, 7));
    // One point less is below the lowered requirement of 8, so the check fails again even with the
    // bonus.
    attributes[6] = 7;
    ASSERT_TRUE(data.SetAttributes(attributes));
    EXPECT_FALSE(PadAttackCommandResolver::MeetsSpellRequirements(spell, &data, 7));
    EXPECT_FALSE(PadAttackCommandResolver::MeetsSpellRequirements(spell, nullptr, 7));
}

TEST_F(CastTest, APendingCastRunsDownOnlyDuringTheMoveAttack) {
    resolver.SetPendingCast(0.05f, 1, 2);
    Motion().nodeStates[kNodeSlotAttack] = kNodeStateActive;
    Frame(Input(0), 0.02f);
    EXPECT_EQ(resolver.GetCastCommand().castKind, 11);
    EXPECT_EQ(resolver.GetCastCommand().hand, 1);
    EXPECT_EQ(resolver.GetCastCommand().multiplicity, 2);
    EXPECT_FLOAT_EQ(resolver.GetCastCommand().remainingCastTime, 0.05f) << "waits for the cast-start word";
    // The word is needed for one frame only. That frame takes the time from 0.05 to 0.03, and the
    // next one, with the word back at 0, still runs it down to 0.01.
    Motion().castStartWord = 1;
    Frame(Input(0), 0.02f);
    Motion().castStartWord = 0;
    Frame(Input(0), 0.02f);
    EXPECT_NEAR(resolver.GetCastCommand().remainingCastTime, 0.01f, 1e-6f);
    EXPECT_EQ(resolver.GetCastCommand().pending, 1);
    // 0.01 - 0.02 falls below 0, so the time is held at 0 and the cast stops being pending.
    Frame(Input(0), 0.02f);
    EXPECT_EQ(resolver.GetCastCommand().pending, 0) << "ran below 0";
    EXPECT_EQ(resolver.GetCastCommand().remainingCastTime, 0.0f);
    resolver.SetPendingCast(1.0f, 0, 1);
    // A full second is left on this cast, so only the end of the attack node can have dropped it.
    Motion().nodeStates[kNodeSlotAttack] = 0;
    Frame(Input(0));
    EXPECT_EQ(resolver.GetCastCommand().pending, 0) << "the move attack ended";
    EXPECT_EQ(resolver.GetCastCommand().castKind, 0);
}

}  // namespace PadAttackCommandResolverTest
