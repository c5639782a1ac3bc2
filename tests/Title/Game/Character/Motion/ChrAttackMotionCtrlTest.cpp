// The attack member over a network carrying its names (one test without "Attack_R"): attack
// starts by request kind, stances from the equipment, blends and staggers while attacking, the
// consumed throw and catch bits, and the guard parameters per change of guard side.
#include "Title/Source/Game/Character/Motion/ChrAttackMotionCtrl.h"

#include <gtest/gtest.h>

#include "Title/Game/Character/Motion/MotionSubTestSupport.h"
#include "Title/Game/Character/Equip/EquipDataTestAccess.h"

namespace ChrAttackMotionCtrlTest {

using namespace MotionSubTestSupport;

// Fixture with a bound attack controller. The tests write to chr, run Frame, and read the result
// from net; parameters keep their values between frames, so many expectations rest on what an
// earlier frame wrote.
class AttackTest : public MotionSubTest {
protected:
    explicit AttackTest(const NetworkOptions& options = {}) : MotionSubTest(options) {}
    void SetUp() override {
        // The base set-up comes first because Bind is given the motion and refuses a null one.
        MotionSubTest::SetUp();
        ASSERT_TRUE(attack.Bind(&chr, motion.get()));
    }
    void Frame() { attack.Update(1.0f / 30.0f); }
    ChrAttackMotionCtrl attack{world.heap()};
};

TEST_F(AttackTest, EachRequestKindStartsItsFamilysAttackWithTheIdSplitIntoCategoryAndNumber) {
    // The three ids serve one pair of kinds each: slot 0 for 41 and 42, slot 1 for 45 and 46, slot
    // 2 for 47 and 48. Within a pair the odd kind attacks on the left and the even kind on the
    // right. An id splits at one million: 1234567 gives category 1 and number 234567, 99000001
    // gives 99 and 1, and 7 gives 0 and 7.
    chr.motion.attackIds[0] = 1234567;
    chr.motion.attackIds[1] = 99000001;
    chr.motion.attackIds[2] = 7;
    chr.status.attackSizeValue = 3;
    struct Case {
        zk_int32 kind;
        const char* request;
        float category;
        float number;
    };
    const Case cases[] = {{41, "Attack_L", 1.0f, 234567.0f}, {42, "Attack_R", 1.0f, 234567.0f},
                          {45, "Attack_L", 99.0f, 1.0f},     {46, "Attack_R", 99.0f, 1.0f},
                          {47, "Attack_L", 0.0f, 7.0f},      {48, "Attack_R", 0.0f, 7.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        chr.status.attackRequestKind = c.kind;
        chr.status.upperBodyByte = static_cast<zk_uint8>(c.kind % 3);  // 0 gives -1, 1 gives 1, 2 gives 0
        // Both blends start from 5, a value no start produces, so the zeros expected below prove
        // that starting an attack writes them.
        motion->SetFloatParam(net->Node("ControlParameters|Attack_MoveBlend"), 5.0f);
        motion->SetFloatParam(net->Node("ControlParameters|AtkStaggerHandWeight"), 5.0f);
        Frame();
        EXPECT_EQ(net->Pending(), std::vector<std::string>{c.request});
        EXPECT_EQ(net->Param("AttackID_Category"), c.category);
        EXPECT_EQ(net->Param("AttackID_Number"), c.number);
        EXPECT_EQ(net->Param("AtkUpperBodyOverwrite"), c.kind % 3 == 0   ? -1.0f
                                                       : c.kind % 3 == 1 ? 1.0f
                                                                         : 0.0f);
        EXPECT_EQ(net->Param("Attack_RotationBlend"), 1.0f);
        EXPECT_EQ(net->Param("Attack_MoveBlend"), 0.0f);
        EXPECT_EQ(net->Param("AtkStaggerHandWeight"), 0.0f);
        net->Consume();
    }
    EXPECT_EQ(net->Param("Attack_SizeCategory"), 3.0f);  // kind 42 only

    // Kinds 43 and 44 hold the move attack and send nothing; while attacking the hold is off.
    chr.status.attackRequestKind = 43;
    Frame();
    EXPECT_EQ(net->Param("IsMoveAttackHold"), 1.0f);
    EXPECT_TRUE(net->Pending().empty());
    chr.status.attackRequestKind = 0;
    // With the request gone and an attack active, the hold must be written back to 0 and not just
    // left at its last value.
    chr.motion.attackActiveWord = 1;
    Frame();
    EXPECT_EQ(net->Param("IsMoveAttackHold"), 0.0f);
    EXPECT_TRUE(net->Pending().empty());

    // A forced attack starts 20510010 on the right every frame it lasts.
    chr.status.requestCounters[17] = 1;
    for (int frame = 0; frame < 2; ++frame) {
        Frame();
        EXPECT_EQ(net->Pending(), std::vector<std::string>{"Attack_R"});
        EXPECT_EQ(net->Param("AttackID_Category"), 20.0f);
        EXPECT_EQ(net->Param("AttackID_Number"), 510010.0f);
        net->Consume();
    }
}

TEST_F(AttackTest, WhileAttackingTheSwingSpeedBlendsStaggersAndTiltFollowTheRecords) {
    chr.motion.attackActiveWord = 1;
    // Factors 0 and 1 are multiplied when source word 0 is set (2.0 * 0.25 = 0.5), while source
    // word 1 takes factor 2 alone (3.0). With neither word the speed is 1.
    chr.status.swingSpeedFactors[0] = 2.0f;
    chr.status.swingSpeedFactors[1] = 0.25f;
    chr.status.swingSpeedFactors[2] = 3.0f;
    chr.status.handStaggerId = 37;
    chr.status.handStaggerWeight = 0.6f;
    chr.status.hipsStaggerId = 456;
    chr.status.hipsStaggerWeight = 0.4f;
    chr.status.handTilt = -0.3f;
    chr.status.weaponKind = 9;
    chr.status.SetStatusFlag(ChrStatusFlag::Falling, true);
    Frame();
    EXPECT_EQ(net->Param("Attack_SwingSpeed"), 1.0f);  // no source word
    // The ids are written without their source words, but the weights stay 0 until
    // handStaggerWord, hipsStaggerWord and handTiltWord are set further down.
    EXPECT_EQ(net->Param("AtkStaggerHandWeight"), 0.0f);
    EXPECT_EQ(net->Param("AtkStaggerHandID"), 37.0f);
    // The rotation frame is the last digit of the id in tenths: 37 gives 0.7, while the id
    // parameter keeps the whole 37.
    EXPECT_FLOAT_EQ(net->Param("AtkStaggerHandRotation_Frame"), 0.7f);
    // The hips id is split by digits: 456 gives position 50 from the tens and rotation 6 from the
    // ones, and the hundreds are dropped.
    EXPECT_EQ(net->Param("AtkStaggerHipID_Position"), 50.0f);
    EXPECT_EQ(net->Param("AtkStaggerHipID_Rotation"), 6.0f);
    EXPECT_EQ(net->Param("Attack_HandTilt_Weight"), 0.0f);
    EXPECT_EQ(net->Param("IsFallAttack"), 1.0f);
    EXPECT_EQ(net->Param("ShootCategory"), 1.0f);
    EXPECT_EQ(net->Param("Attack_RotationBlend"), 0.0f);

    chr.motion.swingSpeedSourceWords[0] = 1;
    chr.motion.handStaggerWord = chr.motion.hipsStaggerWord = chr.motion.handTiltWord = 1;
    Frame();
    EXPECT_EQ(net->Param("Attack_SwingSpeed"), 0.5f);
    EXPECT_FLOAT_EQ(net->Param("AtkStaggerHandWeight"), 0.6f);
    EXPECT_FLOAT_EQ(net->Param("AtkStaggerHipsWeight"), 0.4f);
    EXPECT_EQ(net->Param("Attack_HandTilt_Frame"), 0.5f);
    // The weight is the size of the tilt without its sign, so -0.3 gives 0.3.
    EXPECT_FLOAT_EQ(net->Param("Attack_HandTilt_Weight"), 0.3f);
    chr.motion.swingSpeedSourceWords[0] = 0;
    chr.motion.swingSpeedSourceWords[1] = 1;
    Frame();
    EXPECT_EQ(net->Param("Attack_SwingSpeed"), 3.0f);
    // The block byte wins over the source word, which is still set: the speed falls from 3 to 0.
    chr.status.swingSpeedBlockByte = 1;
    Frame();
    EXPECT_EQ(net->Param("Attack_SwingSpeed"), 0.0f);

    // The move blend rises only with a wanted move, and the rotation counter holds both.
    motion->SetFloatParam(net->Node("ControlParameters|Attack_MoveBlend"), 0.25f);
    Frame();
    EXPECT_EQ(net->Param("Attack_MoveBlend"), 0.25f);  // left as it was
    // A negative component is still a wanted move; the blend depends on there being movement, not
    // on its sign.
    chr.action.desiredMove = {0.0f, 0.0f, -0.5f, 0.0f};
    Frame();
    EXPECT_EQ(net->Param("Attack_MoveBlend"), 1.0f);
    // The wanted move is still set, so the zero move blend below shows that the counter takes
    // precedence over it.
    chr.status.requestCounters[36] = 1;
    Frame();
    EXPECT_EQ(net->Param("Attack_RotationBlend"), 1.0f);
    EXPECT_EQ(net->Param("Attack_MoveBlend"), 0.0f);
    // Not attacking: the shoot category drops and the staggers stay.
    chr.motion.attackActiveWord = 0;
    Frame();
    EXPECT_EQ(net->Param("ShootCategory"), 0.0f);
    EXPECT_EQ(net->Param("AtkStaggerHandID"), 37.0f);
}

TEST_F(AttackTest, StancesFollowTheEquipmentsReportsAndAnUnusableHandGetsTheEmptyStance) {
    EquipData& equip = chr.equipment;
    EquipDataTestAccess::HoldWeaponRow(equip, EquipData::kSelectorRight, EquipDataTestAccess::AnyRow());
    EquipDataTestAccess::HoldWeaponRow(equip, EquipData::kSelectorLeft, EquipDataTestAccess::AnyRow());
    // Going by where the numbers turn up below, the fields are the hand's own stance, the stance
    // when this weapon is held in both hands, the paired stance and the storage kind. All stance
    // ids differ, so a mix-up of hand or field shows.
    equip.weaponMotionValues[0] = {1000, 2000, 3000, 2};  // right
    equip.weaponMotionValues[1] = {1100, 2100, 3100, 0};  // left
    struct Case {
        zk_int32 stance;
        bool leftUsable;
        float right, left, bothHands, pairedRight, pairedLeft, twoHand, twoWeapon;
    };
    // A stance is taken only while both hands are usable; the ids not chosen keep their values.
    // Each new hold style is a weapons change the equipped state reports for one update.
    const Case cases[] = {
        {1, true, 1000, 1100, 0, 0, 0, 0, 0},           {3, true, 1000, 204110, 2000, 0, 0, 1, 0},
        {2, true, 204110, 1100, 2100, 0, 0, -1, 0},     {6, true, 1000, 1100, 2100, 3000, 0, 0, 2},
        {5, true, 1000, 1100, 2100, 3000, 3100, 0, -2}, {3, false, 1000, 204110, 2100, 3000, 3100, 0, 0},
    };
    // The order of the cases matters, because unchosen ids carry over. Style 3 grips the right
    // weapon with both hands: the left stance becomes the empty 204110 and the both-hands id is
    // the right weapon's 2000. Style 2 mirrors it with 2100 and -1. Styles 6 and 5 then still show
    // that 2100. In the last case style 3 meets an unusable left hand, so the left is empty, both
    // style parameters are 0 and the earlier ids remain.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stance);
        equip.SetHoldStyle(c.stance);
        equip.handUsable[1] = c.leftUsable;
        // SetHoldStyle alone is not seen by the controller. The equipment's Update turns it into a
        // report, and Frame has to run before the next equipment update withdraws it.
        equip.Update();
        Frame();
        EXPECT_EQ(net->Param("AttackStance_R"), c.right);
        EXPECT_EQ(net->Param("AttackStance_L"), c.left);
        EXPECT_EQ(net->Param("AttackStance_LR"), c.bothHands);
        EXPECT_EQ(net->Param("AttackStance_R_2Weapon"), c.pairedRight);
        EXPECT_EQ(net->Param("AttackStance_L_2Weapon"), c.pairedLeft);
        EXPECT_EQ(net->Param("TwoHandStance"), c.twoHand);
        EXPECT_EQ(net->Param("IsTwoHand"), c.twoHand != 0 ? 1.0f : 0.0f);
        EXPECT_EQ(net->Param("TwoWeaponStance"), c.twoWeapon);
        EXPECT_EQ(net->Param("WeaponStorage_R"), 2.0f) << "a change sets the storage kinds too";
    }
    // Without a report nothing is written: a style set since the last update, or an update
    // without a change.
    equip.handUsable[1] = true;
    equip.SetHoldStyle(3);
    equip.Update();
    // The second update withdraws the report before the controller has looked, so TwoHandStance
    // keeps the 0 of the last case instead of becoming 1.
    equip.Update();
    Frame();
    EXPECT_EQ(net->Param("TwoHandStance"), 0.0f);
    equip.weaponMotionValues[1].storageKind = 4;
    equip.SetHoldStyle(1);
    // The style is set but the equipment has not updated yet, so the new storage kind 4 must not
    // appear until the Update and Frame that follow.
    Frame();
    EXPECT_EQ(net->Param("WeaponStorage_L"), 0.0f);
    equip.Update();
    Frame();
    EXPECT_EQ(net->Param("WeaponStorage_R"), 2.0f);
    EXPECT_EQ(net->Param("WeaponStorage_L"), 4.0f);
    EXPECT_EQ(net->Param("IsAttackChangeHide"), 1.0f);
    // The weapon change speed is the calculator's, every frame.
    chr.calculator.playerRateA = 1.5f;
    Frame();
    EXPECT_EQ(net->Param("WeaponChangeSpeed"), 1.5f);
}

TEST_F(AttackTest, AStateRecordsHoldStyleIsAStanceChangeThatLeavesTheStorageKinds) {
    EquipData& equip = chr.equipment;
    EquipDataTestAccess::HoldWeaponRow(equip, EquipData::kSelectorRight, EquipDataTestAccess::AnyRow());
    EquipDataTestAccess::HoldWeaponRow(equip, EquipData::kSelectorLeft, EquipDataTestAccess::AnyRow());
    equip.weaponMotionValues[0] = {1000, 2000, 3000, 2};  // right
    equip.weaponMotionValues[1] = {1100, 2100, 3100, 0};  // left
    equip.Update();
    // The first update uses up whatever change holding the weapons caused and the second leaves
    // nothing to report, so the stance seen later can come only from the state record.
    equip.Update();
    Frame();
    ASSERT_EQ(net->Param("TwoHandStance"), 0.0f) << "no report yet";
    // Set to a nonzero kind so that a wrongly written storage parameter would show as 5 instead of
    // staying 0.
    equip.weaponMotionValues[0].storageKind = 5;
    EquipStateRecord record;
    record.holdStyle = 3;
    ASSERT_TRUE(equip.ApplyState(record));
    equip.Update();
    // Makes sure the stance change below arrives by its own report and not as a weapons change,
    // which would write the storage kinds too.
    ASSERT_FALSE(equip.HadWeaponsChanged());
    Frame();
    EXPECT_EQ(net->Param("TwoHandStance"), 1.0f);
    EXPECT_EQ(net->Param("AttackStance_LR"), 2000.0f);
    EXPECT_EQ(net->Param("AttackStance_L"), 204110.0f);
    EXPECT_EQ(net->Param("WeaponStorage_R"), 0.0f) << "only a weapons change sets the storage kinds";
    // The report lasts one update.
    record.holdStyle = 1;
    equip.ApplyState(record);
    equip.Update();
    // This extra update lets the report for style 1 lapse unseen, so TwoHandStance keeps the 1
    // from style 3.
    equip.Update();
    Frame();
    EXPECT_EQ(net->Param("TwoHandStance"), 1.0f);
}

TEST_F(AttackTest, GuardParametersChangeWithTheSideAndTheGuardIdFollowsEveryFrame) {
    chr.status.guardSide = 2;
    chr.status.guardSpeed = 1.25f;
    chr.status.guardCancelSpeedByte = 3;
    // Guard ids split at one million like attack ids: 4020001 gives category 4 and number 20001.
    chr.motion.guardId = 4020001;
    Frame();
    EXPECT_EQ(net->Param("GuardStance"), -1.0f);
    EXPECT_EQ(net->Param("GuardSpeed"), 1.25f);
    EXPECT_EQ(net->Param("GuardCancelSpeedCategory"), 3.0f);
    EXPECT_EQ(net->Param("GuardID_Category"), 4.0f);
    EXPECT_EQ(net->Param("GuardID_Number"), 20001.0f);
    // The same side: the speeds stand, the id follows.
    chr.status.guardSpeed = 2.0f;
    chr.motion.guardId = 5000002;
    Frame();
    EXPECT_EQ(net->Param("GuardSpeed"), 1.25f);
    EXPECT_EQ(net->Param("GuardID_Category"), 5.0f);
    // A new side writes them again; an attack guard has stance 0; no side leaves the id.
    chr.status.guardSide = 1;
    // The flag overrides the side's own stance. The speed of 2.0 set earlier is picked up only
    // now, since the side has changed from 2 to 1.
    chr.status.SetStatusFlag(ChrStatusFlag::AttackGuard, true);
    Frame();
    EXPECT_EQ(net->Param("GuardStance"), 0.0f);
    EXPECT_EQ(net->Param("GuardSpeed"), 2.0f);
    chr.status.SetStatusFlag(ChrStatusFlag::AttackGuard, false);
    chr.status.guardSide = 0;
    // This id would give category 1, so the 5 expected below shows that the id is not followed
    // while there is no guard side.
    chr.motion.guardId = 1000000;
    Frame();
    EXPECT_EQ(net->Param("GuardStance"), 0.0f);
    EXPECT_EQ(net->Param("GuardID_Category"), 5.0f);
    // The lost side is remembered as well, although no guard id was written for it.
    EXPECT_EQ(attack.GetLastGuardSide(), 0);
}

TEST_F(AttackTest, CatchAttacksAreConsumedAndTheOwnersBitsAreLeft) {
    chr.status.catchAttackCategory = 12;
    chr.status.hitCategory = 5;
    chr.status.SetStatusFlag(ChrStatusFlag::CatchAttack, true);
    chr.status.SetStatusFlag(ChrStatusFlag::StanceChangeLeft, true);
    chr.status.SetStatusFlag(ChrStatusFlag::AttackCancel, true);
    Frame();
    EXPECT_EQ(net->Param("CatchAttackCategory"), 12.0f);
    EXPECT_EQ(net->Param("CatchAttackHitCategory"), 5.0f);
    const std::vector<std::string> sent = net->Pending();
    // The flags were raised in the reverse of this order, so the sequence cancel, stance change,
    // catch is set by the controller and not by the caller.
    EXPECT_EQ(sent, (std::vector<std::string>{"Attack_Cancel", "ChangeStance_L", "CatchAttack"}));
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::CatchAttack));
    // These two flags are sent but not cleared, unlike the catch flag. Clearing them here would
    // take them from the code that owns them.
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::StanceChangeLeft));
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::AttackCancel));
}

TEST_F(AttackTest, BindingNeedsBothArgumentsAndUnbindingDropsTheNames) {
    ChrAttackMotionCtrl other(world.heap());
    EXPECT_FALSE(other.Bind(nullptr, motion.get()));
    EXPECT_FALSE(other.Bind(&chr, nullptr));
    // Checked while bound, so the empty table after Unbind means the names were dropped and not
    // that they were never found.
    EXPECT_TRUE(attack.GetParamTable().IsValid(ChrAttackMotionCtrl::kUpperBodyOverWrite));
    attack.Unbind();
    EXPECT_EQ(attack.GetParamTable().GetCount(), 0u);
    // Kind 41 sends Attack_L when bound, so the empty pending list shows that an unbound Update
    // returns without acting on the character.
    chr.status.attackRequestKind = 41;
    attack.Update(0.1f);  // unbound: nothing
    EXPECT_TRUE(net->Pending().empty());
}

class AttackWithoutAttackRTest : public AttackTest {
protected:
    // The last option lists the names the network leaves out, which makes the controller's lookup
    // of Attack_R fail when it binds.
    AttackWithoutAttackRTest() : AttackTest(NetworkOptions{true, true, 0.0f, {"Attack_R"}}) {}
};

TEST_F(AttackWithoutAttackRTest, AThrowAttackIsConsumedInItsFrameEvenWithoutAttackR) {
    EXPECT_FALSE(attack.GetRequestTable().IsValid(ChrAttackMotionCtrl::kAttackR));
    // Splits into category 3 and number 456789. The parameters are written and the flag is cleared
    // even though no request can be sent; if clearing depended on the send, the throw would stay
    // raised for later frames.
    chr.motion.throwAttackId = 3456789;
    chr.status.attackSizeValue = 2;
    chr.status.SetStatusFlag(ChrStatusFlag::ThrowAttack, true);
    Frame();
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::ThrowAttack));
    EXPECT_EQ(net->Param("AttackID_Category"), 3.0f);
    EXPECT_EQ(net->Param("AttackID_Number"), 456789.0f);
    EXPECT_EQ(net->Param("Attack_SizeCategory"), 2.0f);
    EXPECT_TRUE(net->Pending().empty());
}

}  // namespace ChrAttackMotionCtrlTest
