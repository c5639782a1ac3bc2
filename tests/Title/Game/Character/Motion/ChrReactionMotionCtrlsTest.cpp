// The reaction and action members (condition, damage, dodge, event action, grab, guard) over a
// network carrying their names, and the damage member over one without "DamageFullBody".
#include <gtest/gtest.h>

#include <cmath>

#include "Title/Game/Character/Motion/MotionSubTestSupport.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Motion/ChrConditionMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrDamageMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrDodgeMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrEventActionMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrGrabMotionCtrl.h"
#include "Title/Source/Game/Character/Motion/ChrGuardMotionCtrl.h"

namespace ChrReactionMotionCtrlsTest {

using namespace MotionSubTestSupport;
using Names = std::vector<std::string>;

using ReactionTest = MotionSubTest;

// One curve value feeds three parameters: the total takes loadReductions[kLoadCurveTotal] as it
// is, and the two hands split by handBalance. A positive balance keeps the right hand at the full
// value and lightens the left one, and a negative balance does the reverse.
TEST_F(ReactionTest, TheLoadSitsInFullOnTheHandTheBalanceLeansTo) {
    ChrConditionMotionCtrl condition(world.heap());
    ASSERT_TRUE(condition.Bind(&chr, motion.get()));
    chr.calculator.loadReductions[ChrConditionMotionCtrl::kLoadCurveTotal] = 0.8f;
    struct Case {
        float balance, right, left;
    };
    // With a load of 0.8 and a balance of 0.5, the right hand keeps 0.8 and the left drops to 0.4,
    // which fits 0.8 × (1 − |balance|). The balance of 1e-8 covers the near-zero end, where both
    // hands carry the full 0.8 instead of dividing it between them.
    for (const Case& c : {Case{0.5f, 0.8f, 0.4f}, Case{-0.5f, 0.4f, 0.8f}, Case{1e-8f, 0.8f, 0.8f}}) {
        SCOPED_TRACE(c.balance);
        chr.attributes.handBalance = c.balance;
        condition.Update(0.1f);
        EXPECT_FLOAT_EQ(net->Param("LoadTotalWeight"), 0.8f);
        EXPECT_FLOAT_EQ(net->Param("Load_R_Weight"), c.right);
        EXPECT_FLOAT_EQ(net->Param("Load_L_Weight"), c.left);
    }
    // The counter of 2 must still give a weight of exactly 1, so the tire weight does not scale
    // with the count. The hands-up bytes are percentages, 25 becoming 0.25 and 100 becoming 1.0,
    // while hpRatioRate passes through unchanged.
    chr.status.requestCounters[68] = 2;
    chr.calculator.hpRatioRate = 0.3f;
    chr.attributes.handsUpBytes[0] = 25;
    chr.attributes.handsUpBytes[1] = 100;
    condition.Update(0.1f);
    EXPECT_EQ(net->Param("BlendWeight_Tire"), 1.0f);
    EXPECT_FLOAT_EQ(net->Param("BlendWeight_Injured"), 0.3f);
    EXPECT_FLOAT_EQ(net->Param("BlendWeight_HandsUp_S"), 0.25f);
    EXPECT_FLOAT_EQ(net->Param("BlendWeight_HandsUp_F"), 1.0f);
    // A null character is refused even by a member that has already been bound successfully.
    EXPECT_FALSE(condition.Bind(nullptr, motion.get()));
}

// The Damage status bit is a request that Update takes. While damageSuppressedByte is set the
// request stays pending in the status, and on the first unsuppressed frame one Update clears it,
// raises DamageMotion, writes the damage parameters, draws a rotation and sends "DamageFullBody".
TEST_F(ReactionTest, ADamageWaitsWhileSuppressedThenStartsWithItsValuesAndARotation) {
    ChrDamageMotionCtrl damage(world.heap());
    ASSERT_TRUE(damage.Bind(&chr, motion.get()));
    // The rotation limits come from the common row, so the rows are put in use and filled before
    // the Update that draws. X and Z have one symmetric limit each, while Y has a minimum and a
    // maximum.
    chr.UseRows();
    SubCharacter::Put(&chr.commonRow, ChrCommonParamRow::kRotationX.offset, 0.2f);
    SubCharacter::Put(&chr.commonRow, ChrCommonParamRow::kRotationZ.offset, 0.1f);
    SubCharacter::Put(&chr.commonRow, ChrCommonParamRow::kRotationYMin.offset, 0.3f);
    SubCharacter::Put(&chr.commonRow, ChrCommonParamRow::kRotationYMax.offset, 0.5f);
    chr.status.damageCategory = 4;
    // The status holds radians and the network takes degrees, so this quarter turn is expected as
    // 90 below.
    chr.status.damageDirection = 1.5707964f;
    chr.status.damageDistance = 2.5f;
    chr.status.downOrUpValue = -1;
    chr.status.damageKind = 1;
    chr.status.SetStatusFlag(ChrStatusFlag::Damage, true);
    chr.status.damageSuppressedByte = 1;
    // Two frames rather than one show that the suppression neither drops the request nor lets it
    // through late: the bit survives each Update and nothing is queued.
    for (int frame = 0; frame < 2; ++frame) {
        damage.Update(0.1f);
        EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::Damage));
        EXPECT_TRUE(net->Pending().empty());
    }
    chr.status.damageSuppressedByte = 0;
    damage.Update(0.1f);
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::Damage));
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::DamageMotion));
    // Comparing the whole list also proves that no second request goes out with the damage one.
    EXPECT_EQ(net->Pending(), Names{"DamageFullBody"});
    EXPECT_EQ(net->Param("DmgCategory"), 4.0f);
    EXPECT_FLOAT_EQ(net->Param("DmgDirection"), 90.0f);
    EXPECT_EQ(net->Param("DmgDistance"), 2.5f);
    EXPECT_EQ(net->Param("DmgDownOrUp"), -1.0f);
    EXPECT_EQ(net->Param("DmgSlashOrThrust"), 1.0f);
    EXPECT_EQ(net->Param("DmgReturn_Speed"), 1.0f);
    // The drawn rotation is random, so it is compared with what the member reports rather than
    // with constants. The axes are swapped on the way to the network, and w is 1 for a rotation
    // that has been drawn.
    const Vector4 sent = net->VectorParam("Dmg_Rotation");
    const Vector4 drawn = damage.GetRotation();
    EXPECT_EQ(sent.x, drawn.x);
    EXPECT_EQ(sent.y, drawn.z);  // the network's y is the game's z
    EXPECT_EQ(sent.w, 1.0f);
    // The common row's limits bound the size on either side of zero: x lies in [-0.2, 0.2] and z
    // in [-0.1, 0.1].
    EXPECT_LE(std::fabs(drawn.x), 0.2f);
    EXPECT_LE(std::fabs(drawn.z), 0.1f);
}

// DrawRotation is called directly, without Update, because the member itself remembers the last
// rotation and each draw depends on it. The checks are ranges that hold for whatever is drawn, so
// the test does not rest on a particular random sequence.
TEST_F(ReactionTest, TheRotationsYSwingsAwayFromThePreviousOne) {
    ChrDamageMotionCtrl damage(world.heap());
    ASSERT_TRUE(damage.Bind(&chr, motion.get()));
    chr.UseRows();
    SubCharacter::Put(&chr.commonRow, ChrCommonParamRow::kRotationYMin.offset, 0.2f);
    SubCharacter::Put(&chr.commonRow, ChrCommonParamRow::kRotationYMax.offset, 0.6f);
    // From 0 (between -Ymin and Ymin) y lands beyond ±Ymin; from above Ymin it is drawn in
    // [-Ymax, Ymin]; from below -Ymin in [-Ymin, Ymax].
    float previous = 0.0f;
    // The local value must follow the member's own memory draw by draw. For instance, after 0.4
    // the next y may be anything from -0.6 to 0.2; if that gives 0.1, the draw after it is back in
    // the middle case and must land at least 0.2 away from zero.
    for (int draw = 0; draw < 200; ++draw) {
        const float y = damage.DrawRotation().y;
        if (previous > 0.2f) {
            EXPECT_GE(y, -0.6f);
            EXPECT_LE(y, 0.2f);
        } else if (previous < -0.2f) {
            EXPECT_GE(y, -0.2f);
            EXPECT_LE(y, 0.6f);
        } else {
            EXPECT_GE(std::fabs(y), 0.2f) << draw;
            EXPECT_LE(std::fabs(y), 0.6f) << draw;
        }
        previous = y;
    }
}

// The duration has three sources in rising priority: defaultDuration, the value used when
// speedOverrideByte is set, and overrideDuration under the DurationOverride bit. The second half
// covers the down test and the one-shot bits, which Update turns into requests.
TEST_F(ReactionTest, TheDurationTheDownTestAndTheBitRequestsOfTheDamageMember) {
    ChrDamageMotionCtrl damage(world.heap());
    ASSERT_TRUE(damage.Bind(&chr, motion.get()));
    chr.status.defaultDuration = 0.9f;
    chr.status.overrideDuration = 2.0f;
    chr.status.damageSpeed = 2.0f;
    damage.Update(0.1f);
    EXPECT_FLOAT_EQ(net->Param("DmgDuration"), 0.9f);
    chr.status.speedOverrideByte = 1;
    damage.Update(0.1f);
    EXPECT_FLOAT_EQ(net->Param("DmgDuration"), 0.65f);
    // speedOverrideByte is still set here, so the result of 2.0 instead of 0.65 shows that the
    // override bit outranks it.
    chr.status.SetStatusFlag(ChrStatusFlag::DurationOverride, true);
    damage.Update(0.1f);
    EXPECT_FLOAT_EQ(net->Param("DmgDuration"), 2.0f);
    EXPECT_EQ(net->Param("IsDown"), 0.0f);

    // A ragdoll lying face down: down, and its sit-up is the face-down one.
    chr.physics.hasRagdoll = true;
    // The y of the ragdoll root's forward vector tells the two poses apart: -0.7 points down and
    // picks the face-down sit-up, while the level vector used further down, with y at 0, picks the
    // face-up one.
    chr.physics.ragdollRootForward = {0.0f, -0.7f, 0.7f, 0.0f};
    // All four bits are raised together to show that they do not exclude one another within a
    // frame. The requests are expected in a different order from the one in which the bits are set
    // here.
    for (ChrStatusFlag flag : {ChrStatusFlag::SitDown, ChrStatusFlag::SitUp, ChrStatusFlag::RagdollEnd, ChrStatusFlag::Landing})
        chr.status.SetStatusFlag(flag, true);
    damage.Update(0.1f);
    EXPECT_EQ(net->Param("IsDown"), 1.0f);
    EXPECT_EQ(net->Pending(), (Names{"SitUp_FaceDown", "RagDoll_End", "DamageLanding", "SitDown"}));
    // Each bit must be cleared by the Update that sends its request; otherwise the same request
    // would go out again on the next frame.
    for (ChrStatusFlag flag : {ChrStatusFlag::SitDown, ChrStatusFlag::SitUp, ChrStatusFlag::RagdollEnd, ChrStatusFlag::Landing})
        EXPECT_FALSE(chr.status.GetStatusFlag(flag)) << static_cast<zk_int32>(flag);
    // The queue is emptied so that the last check sees just the request made by the next Update.
    net->Consume();
    chr.physics.ragdollRootForward = {0.0f, 0.0f, 1.0f, 0.0f};
    chr.status.SetStatusFlag(ChrStatusFlag::SitUp, true);
    damage.Update(0.1f);
    EXPECT_EQ(net->Pending(), Names{"SitUp_FaceUp"});
}

// Bind still succeeds over this network, which makes the request name optional for the damage
// member.
class ReactionWithoutDamageFullBodyTest : public MotionSubTest {
protected:
    ReactionWithoutDamageFullBodyTest() : MotionSubTest(NetworkOptions{true, false}) {}
};

// Without the request there is no motion to start, so DamageMotion stays off and the category of 4
// never reaches the network. The Damage bit must be cleared all the same, or the request would
// stay pending for good.
TEST_F(ReactionWithoutDamageFullBodyTest, ADamageRequestStillClearsItsBitAndWritesNothing) {
    ChrDamageMotionCtrl damage(world.heap());
    ASSERT_TRUE(damage.Bind(&chr, motion.get()));
    chr.status.damageCategory = 4;
    chr.status.SetStatusFlag(ChrStatusFlag::Damage, true);
    damage.Update(0.1f);
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::Damage));
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::DamageMotion));
    EXPECT_EQ(net->Param("DmgCategory"), 0.0f);
    // A w of 0 marks a rotation that has never been drawn; a drawn one is sent with w at 1.
    EXPECT_EQ(damage.GetRotation().w, 0.0f);  // no rotation drawn
    EXPECT_TRUE(net->Pending().empty());
}

// Action 3 is a dodge and action 2 a step, and the kind byte chooses among the normal,
// stamina-empty and failed requests. Kind 0 differs between the two: a dodge sends nothing, while
// a step still sends "Step".
TEST_F(ReactionTest, DodgesAndStepsSendTheirKindUnlessAGuardIsAskedForInTheSameFrame) {
    ChrDodgeMotionCtrl dodge(world.heap());
    ASSERT_TRUE(dodge.Bind(&chr, motion.get()));
    struct Case {
        zk_int32 action;
        zk_uint8 kind;
        const char* request;  // null: none
    };
    const Case cases[] = {
        {3, 1, "Dodge"}, {3, 2, "DodgeStaminaEmpty"}, {3, 3, "DodgeFailed"}, {3, 0, nullptr}, {2, 1, "Step"},
        {2, 0, "Step"},  {2, 2, "StepStaminaEmpty"},  {2, 3, "StepFailed"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << "/" << int(c.kind));
        chr.status.actionKind = c.action;
        // Both kind bytes get the same value, so the action alone decides which family of requests
        // is used.
        chr.status.dodgeKind = chr.status.stepKind = c.kind;
        // The same action is first tried with a guard request in the frame, which must hold it
        // back, and then without one. The action and kind are not set again in between, so the
        // guard bit is the one difference.
        chr.status.SetStatusFlag(ChrStatusFlag::GuardRequest, true);
        dodge.Update(0.1f);
        EXPECT_TRUE(net->Pending().empty());
        chr.status.SetStatusFlag(ChrStatusFlag::GuardRequest, false);
        // The speeds are preset to -1, so a positive value afterwards can only have been written
        // by this Update. That matters for dodge kind 0, where no request shows that the member
        // ran.
        motion->SetFloatParam(net->Node("ControlParameters|DodgeSpeed"), -1.0f);
        motion->SetFloatParam(net->Node("ControlParameters|StepSpeed"), -1.0f);
        dodge.Update(0.1f);
        EXPECT_EQ(net->Pending(), c.request != nullptr ? Names{c.request} : Names{});
        // The speed parameter of the kind is set even when nothing is sent.
        EXPECT_GT(net->Param(c.action == 3 ? "DodgeSpeed" : "StepSpeed"), 0.0f);
        net->Consume();
    }
}

// A distance has two sources: the length of dodgeVector, used unscaled, or the move row's distance
// multiplied by the rates. The dodge falls back to the row when the vector is zero, and the step
// when the character row's type word is set.
TEST_F(ReactionTest, DodgeAndStepParametersComeFromTheVectorOrTheMoveRowAndTheInput) {
    ChrDodgeMotionCtrl dodge(world.heap());
    ASSERT_TRUE(dodge.Bind(&chr, motion.get()));
    chr.UseRows();
    SubCharacter::Put(&chr.moveRow, ChrMoveParamRow::kDodgeDistance.offset, 4.0f);
    SubCharacter::Put(&chr.moveRow, ChrMoveParamRow::kStepDistance.offset, 2.0f);
    chr.calculator.loadReductions[ChrDodgeMotionCtrl::kCurveDodgeDistance] = 0.25f;
    chr.calculator.loadReductions[ChrDodgeMotionCtrl::kCurveStepDistance] = 0.5f;
    chr.calculator.loadReductions[ChrDodgeMotionCtrl::kCurveDodgeLoad] = 0.125f;
    chr.calculator.statFactors[ChrDodgeMotionCtrl::kFactorDodgeSpeed] = 0.75f;
    chr.calculator.statFactors[ChrDodgeMotionCtrl::kFactorStepSpeed] = 0.5f;
    chr.status.speedFactors[1] = 2.0f;  // the motion rates multiply the row's distance
    chr.status.actionKind = 3;
    chr.status.dodgeKind = 2;
    // A zero dodge vector takes the row and the input direction (+X from +Z: 90 degrees).
    chr.action.inputDirection = {1.0f, 0.0f, 0.0f, 0.0f};
    dodge.Update(0.1f);
    // The row path multiplies its terms: 4.0 × 0.75 × 2.0 = 6.0.
    EXPECT_FLOAT_EQ(net->Param("DodgeDistance"), 4.0f * 0.75f * 2.0f);
    EXPECT_FLOAT_EQ(net->Param("DodgeLoadWeight"), 0.125f);
    EXPECT_FLOAT_EQ(net->Param("DodgeDirection"), 90.0f);
    EXPECT_FLOAT_EQ(net->Param("DodgeSpeed"), 0.75f);
    // A non-zero vector now supplies both values: its length of 3 is the distance, with no rate
    // applied, and -Z is half a turn from +Z. Either sign of 180 is the same direction, hence the
    // absolute value.
    chr.status.dodgeVector = {0.0f, 0.0f, -3.0f, 0.0f};
    dodge.Update(0.1f);
    EXPECT_FLOAT_EQ(net->Param("DodgeDistance"), 3.0f);
    EXPECT_NEAR(std::fabs(net->Param("DodgeDirection")), 180.0f, 1e-3f);

    // Steps: the vector's length unless the character row's type word is set; no input: 180.
    chr.status.actionKind = 2;
    chr.status.stepKind = 2;
    chr.action.inputDirection = {0.0f, 0.0f, 0.0f, 0.0f};
    dodge.Update(0.1f);
    EXPECT_FLOAT_EQ(net->Param("StepDistance"), 3.0f);
    EXPECT_EQ(net->Param("StepDirection"), 180.0f);
    EXPECT_FLOAT_EQ(net->Param("StepSpeed"), 0.5f);
    // The vector still has length 3, but the type word sends the step to the row path: 2.0 × 0.5 ×
    // 2.0 = 2.0.
    SubCharacter::Put(&chr.mainRow, ChrParamRow::kTypeWord.offset, 3);
    dodge.Update(0.1f);
    EXPECT_FLOAT_EQ(net->Param("StepDistance"), 2.0f * 0.5f * 2.0f);
}

TEST_F(ReactionTest, TheAvoidStateFeedsSlotTenAndTheDodgeActiveByte) {
    ChrDodgeMotionCtrl dodge(world.heap());
    ASSERT_TRUE(dodge.Bind(&chr, motion.get()));
    // The slot is filled with a value the member would not leave there, so the 0 read afterwards
    // proves that Update wrote it.
    chr.motion.nodeStates[kNodeSlotDodge] = 0x3F;
    dodge.Update(0.1f);
    EXPECT_EQ(chr.motion.nodeStates[kNodeSlotDodge], 0);
    EXPECT_EQ(chr.status.dodgeActiveByte, 0);
    // Two different state paths feed the two outputs. "StateMachine_Main|SM_Dodge" raises
    // dodgeActiveByte but leaves the slot at 0; the slot follows "SM_Main|SM_Avoid", set active
    // next.
    net->SetActive("StateMachine_Main|SM_Dodge", true);
    dodge.Update(0.1f);
    EXPECT_EQ(chr.status.dodgeActiveByte, 1);
    EXPECT_EQ(chr.motion.nodeStates[kNodeSlotDodge], 0);
    net->SetActive("SM_Main|SM_Avoid", true);
    dodge.Update(0.1f);
    EXPECT_EQ(chr.motion.nodeStates[kNodeSlotDodge], 2 | 4);
}

TEST_F(ReactionTest, PendingEventActionsPlayOnePerFrame) {
    ChrEventActionMotionCtrl events(world.heap());
    ASSERT_TRUE(events.Bind(&chr, motion.get()));
    chr.status.eventActionCategory = 7;
    chr.status.eventActionSpeed = 1.5f;
    // The counter is a queue length: each Update sends one "EventAction" and takes one off.
    // Starting at 2, frames 0 and 1 send and frame 2 sends nothing, leaving the counter at 0.
    chr.status.requestCounters[ChrEventActionMotionCtrl::kCounterEventAction] = 2;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        events.Update(0.1f);
        EXPECT_EQ(net->IsPending("EventAction"), frame < 2);
        net->Consume();
    }
    EXPECT_EQ(chr.status.requestCounters[ChrEventActionMotionCtrl::kCounterEventAction], 0);
    EXPECT_EQ(net->Param("EventActionCategory"), 7.0f);
    EXPECT_EQ(net->Param("IsEventAction"), 1.0f);
    EXPECT_EQ(net->Param("EventActionSpeed"), 1.5f);
    // A loop start, then its end, one per frame; a hide with its category.
    chr.status.requestCounters[ChrEventActionMotionCtrl::kCounterLoopStart] = 1;
    chr.status.requestCounters[ChrEventActionMotionCtrl::kCounterHide] = 1;
    chr.status.weaponHideCategory = 3;
    events.Update(0.1f);
    // A loop start is told to the network through IsEventAction alone, 2 for the start and 0 for
    // the end, so the hide is the single request pending in this frame.
    EXPECT_EQ(net->Param("IsEventAction"), 2.0f);
    EXPECT_EQ(net->Param("WeaponHideCategory"), 3.0f);
    EXPECT_EQ(net->Pending(), Names{"ChangeHide"});
    chr.status.requestCounters[ChrEventActionMotionCtrl::kCounterLoopEnd] = 1;
    events.Update(0.1f);
    EXPECT_EQ(net->Param("IsEventAction"), 0.0f);
}

TEST_F(ReactionTest, SubActionsGesturesBonfiresAndTheHandTargetsOfEventActions) {
    // The start-up kind has to be set before Bind, since Bind itself writes IsBonfire; no Update
    // has run when it is checked.
    chr.status.startUpKind = 1;
    ChrEventActionMotionCtrl events(world.heap());
    ASSERT_TRUE(events.Bind(&chr, motion.get()));
    EXPECT_EQ(net->Param("IsBonfire"), 1.0f);  // started up at a bonfire
    chr.status.SetStatusFlag(ChrStatusFlag::EventSubAction, true);
    chr.status.SetStatusFlag(ChrStatusFlag::Gesture, true);
    chr.status.SetStatusFlag(ChrStatusFlag::Bonfire, true);
    chr.status.gestureId = 12;
    chr.status.wordsD[2] = 3;
    chr.target.bonfireMenuRequest = 1;
    // The character stands at (10, 0, 0) turned half round; a hand target at (10, 1, 2) lies 2
    // behind it, which the network's frame turns back to the front.
    Matrix44 world = Matrix44::Identity();
    world.row[0] = {-1.0f, 0.0f, 0.0f, 0.0f};
    world.row[2] = {0.0f, 0.0f, -1.0f, 0.0f};
    world.row[3] = {10.0f, 0.0f, 0.0f, 1.0f};
    chr.SetWorldMatrix(world);
    chr.status.leftHandIkTarget = {10.0f, 1.0f, 2.0f, 1.0f};
    chr.status.SetStatusFlag(ChrStatusFlag::HandIk, true);
    chr.status.requestCounters[92] = 1;
    events.Update(0.1f);
    EXPECT_EQ(net->Pending(), (Names{"EventSubAction", "Gesture", "Bonfire", "BonfireMenu"}));
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::EventSubAction));
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::Gesture));
    // Unlike the sub-action and gesture bits, the bonfire bit is left set by this member, so the
    // check expects it to remain after the request has been sent.
    EXPECT_TRUE(chr.status.GetStatusFlag(ChrStatusFlag::Bonfire));  // cleared by the frame's own clear
    EXPECT_EQ(chr.target.bonfireMenuRequest, 0);
    EXPECT_EQ(net->Param("GestureCategory"), 12.0f);
    EXPECT_EQ(net->Param("BonfireCategory"), 3.0f);
    EXPECT_EQ(net->Param("IsBonfire"), 0.0f);  // not lit
    EXPECT_EQ(net->Param("EventActionLHandIK"), 1.0f);
    EXPECT_EQ(net->Param("EventActionRHandIK"), 0.0f);
    const Vector4 local = net->VectorParam("EventActionLHandIKTarget");
    EXPECT_NEAR(local.x, 0.0f, 1e-5f);
    EXPECT_NEAR(local.y, 2.0f, 1e-5f);  // the network's y is the game's z, turned
    EXPECT_NEAR(local.z, 1.0f, 1e-5f);
}

TEST_F(ReactionTest, CatchDamageAndGuardRequests) {
    ChrGrabMotionCtrl grab(world.heap());
    ChrGuardMotionCtrl guard(world.heap());
    ASSERT_TRUE(grab.Bind(&chr, motion.get()));
    ASSERT_TRUE(guard.Bind(&chr, motion.get()));
    // One decimal id carries two values, split at 10000: 123456 / 10000 gives category 12 and the
    // remainder 3456 is the model id. They are written even without the CatchDamage bit, which is
    // needed for the request itself.
    chr.status.catchDamageId = 123456;
    grab.Update(0.1f);
    EXPECT_EQ(net->Param("CatchDmgCategory"), 12.0f);
    EXPECT_EQ(net->Param("CatchDmgModelID"), 3456.0f);
    EXPECT_TRUE(net->Pending().empty());
    chr.status.catchHitCategory = 6;
    chr.status.SetStatusFlag(ChrStatusFlag::CatchDamage, true);
    grab.Update(0.1f);
    EXPECT_EQ(net->Param("CatchDmgHitCategory"), 6.0f);
    EXPECT_EQ(net->Pending(), Names{"CatchDamage"});
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::CatchDamage));
    net->Consume();

    chr.status.guardCategory = 2;
    chr.status.guardBottomCategory = 1;
    chr.status.guardDuration = 0.4f;
    guard.Update(0.1f);
    EXPECT_TRUE(net->Pending().empty());  // no guard request this frame
    struct Case {
        bool attackGuard;
        zk_int32 hand;
        const char* request;
    };
    // The hand word counts only for an attack guard: with AttackGuard off the request is the plain
    // "Guard" even though the hand is 1. With it on, 0 selects the left request and 1 the right.
    for (const Case& c :
         {Case{false, 1, "Guard"}, Case{true, 0, "AttackGuard_L"}, Case{true, 1, "AttackGuard_R"}}) {
        chr.status.SetStatusFlag(ChrStatusFlag::GuardRequest, true);
        chr.status.SetStatusFlag(ChrStatusFlag::AttackGuard, c.attackGuard);
        chr.status.guardHandWord = c.hand;
        guard.Update(0.1f);
        EXPECT_EQ(net->Pending(), Names{c.request});
        net->Consume();
    }
    EXPECT_EQ(net->Param("GuardCategory"), 2.0f);
    EXPECT_EQ(net->Param("GuardBottomCategory"), 1.0f);
    EXPECT_FLOAT_EQ(net->Param("GuardDuration"), 0.4f);
}

}  // namespace ChrReactionMotionCtrlsTest
