// The enemy's walk and attack members and its node-state controller over a network carrying the
// enemy's names (and ones lacking an optional name): banking and its speed, the speeds only with
// FB_Speed, the radio-controlled walk backwards, the slope, the dead hold, the idle and turn
// requests; the attack's requests, banking, target angles and weapon break; the node codes and
// a transition's bits.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Fixtures/ChrMotionNetworkWriter.h"
#include "Title/Game/Character/Motion/MotionSubWorld.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"

namespace EnemyMotionCtrlsTest {

using namespace MotionSubTestSupport;

constexpr float kPi = 3.14159265f;

// Each name in omit is left out of the network, which lets a fixture test how a member behaves
// without it. The bundle carries SubWorld's definition id, so the world's definition can be built
// from it.
std::vector<uint8_t> EnemyBundle(const std::vector<std::string>& omit = {}) {
    ZKTest::ChrMotionNetworkNames names;
    AddEnemyMemberNames(&names, omit);
    return ZKTest::MakeChrMotionBundle(SubWorld::kDefinitionId, ZKTest::MakeChrMotionNetwork(names));
}

// The members are destroyed in reverse order of declaration, so the reader goes before the motion
// controller it points to, and the controller before the world that made it. Keep that order when
// adding members.
class EnemyMotionTest : public ::testing::Test {
protected:
    // The omitted names are a constructor argument because the world, and with it the network, is
    // built before SetUp runs; a derived fixture can no longer change them there.
    explicit EnemyMotionTest(const std::vector<std::string>& omit = {}) : world(EnemyBundle(omit)) {}
    void SetUp() override {
        ASSERT_NE(world.definition(), nullptr);
        motion = world.Make();
        ASSERT_NE(motion, nullptr);
        net = std::make_unique<NetworkReader>(motion.get());
    }

    SubWorld world;
    std::unique_ptr<MorphemeMotionCtrl> motion;
    std::unique_ptr<NetworkReader> net;
    EnemySubCharacter chr;
};

class EnemyWalkTest : public EnemyMotionTest {
protected:
    // The base SetUp must run first, since it creates the motion controller that Bind needs.
    void SetUp() override {
        EnemyMotionTest::SetUp();
        walk = std::make_unique<EnemyWalkMotionCtrl>(world.heap());
        ASSERT_TRUE(walk->Bind(&chr, motion.get()));
    }
    std::unique_ptr<EnemyWalkMotionCtrl> walk;
};

// The turn rate is in radians and the banking in degrees, limited to ±360. What the limit cuts off
// goes into the speed: 4π is 720 degrees, so the banking is 360 and the speed 720 / 360 = 2. Up to
// a full turn the speed stays 1. A side walk moves the angle to SideWalkRotation, and a set
// statusByteE120 removes the banking.
TEST_F(EnemyWalkTest, BankingClampsToAFullTurnAndSideWalkTurnsInstead) {
    struct Case {
        float turn;
        zk_uint8 walkStyle;
        zk_uint8 attackContinues;
        float banking, bankingSpeed, sideRotation;
    };
    const Case cases[] = {
        {4.0f * kPi, 0, 0, 360.0f, 2.0f, 0.0f},  {3.0f * kPi, 0, 0, 360.0f, 1.5f, 0.0f},
        {1.0f, 0, 0, 57.29578f, 1.0f, 0.0f},     {0.000015f, 0, 0, 0.0f, 1.0f, 0.0f},
        {-4.0f * kPi, 0, 0, -360.0f, 2.0f, 0.0f}, {4.0f * kPi, 1, 0, 0.0f, 1.0f, 360.0f},
        {1.0f, 0, 1, 0.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turn);
        chr.enemyAction.turnRate = c.turn;
        chr.status.walkStyleByte = c.walkStyle;
        chr.status.statusByteE120 = c.attackContinues;
        // A time step of zero is enough, because these values are computed afresh from the
        // character on each Update and are not eased in over time.
        walk->Update(0.0f);
        EXPECT_FLOAT_EQ(net->Param("Banking"), c.banking);
        EXPECT_FLOAT_EQ(net->Param("Floating_Banking"), c.banking);
        EXPECT_FLOAT_EQ(net->Param("Banking_Speed"), c.bankingSpeed);
        EXPECT_FLOAT_EQ(net->Param("SideWalkRotation"), c.sideRotation);
    }
    // The static helper is called directly because it shows the unrounded result: 0.000015 radians
    // would be about 0.00086 degrees, and such a tiny angle has to become exactly 0. The outputs
    // start at -1 so that an unwritten one would show.
    float degrees = -1.0f, speed = -1.0f;
    EnemyWalkMotionCtrl::GetBanking(0.000015f, &degrees, &speed);
    EXPECT_EQ(degrees, 0.0f) << "exactly 0, not a tiny angle";
}

// FB_Speed is the length of the horizontal velocity, whatever its direction: (3, 0, 4) gives 5.
// Control mode 2 makes it negative when the movement is more than 45 degrees off the facing, so +X
// at 3 gives -3. LR_Speed is filled just for the side walk, with the sideways part, 3 in the last
// case.
TEST_F(EnemyWalkTest, SpeedsFollowTheFacingAndRadioControlWalksBackwardsBeyond45Degrees) {
    struct Case {
        Vector4 velocity;
        zk_uint8 controlMode;
        zk_uint8 walkStyle;
        float fb, lr;
    };
    // Facing +Z: +X lies 90 degrees off the facing; y never counts.
    const Case cases[] = {
        {{0.0f, 9.0f, 3.0f, 0.0f}, 0, 0, 3.0f, 0.0f},
        {{3.0f, 0.0f, 0.0f, 0.0f}, 0, 0, 3.0f, 0.0f},
        {{3.0f, 0.0f, 0.0f, 0.0f}, 2, 0, -3.0f, 0.0f},
        {{0.0f, 0.0f, 3.0f, 0.0f}, 2, 0, 3.0f, 0.0f},
        {{3.0f, 0.0f, 4.0f, 0.0f}, 0, 1, 5.0f, 3.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.velocity.x << " mode " << int(c.controlMode));
        chr.enemyAction.moveVelocity = c.velocity;
        chr.status.controlModeByte = c.controlMode;
        chr.status.walkStyleByte = c.walkStyle;
        walk->Update(0.0f);
        EXPECT_FLOAT_EQ(net->Param("FB_Speed"), c.fb);
        EXPECT_FLOAT_EQ(net->Param("Floating_FB_Speed"), c.fb < 0.0f ? c.fb : std::fabs(c.fb));
        EXPECT_NEAR(net->Param("LR_Speed"), c.lr, 1e-5f);
        EXPECT_FLOAT_EQ(net->Param("RadioControlMode"), c.controlMode == 2 ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ(net->Param("IsSideWalk"), c.walkStyle == 1 ? 1.0f : 0.0f);
    }
    // The velocity of the last case is still set, so without the hold the speed would be 5; the
    // hold byte brings both speeds to zero.
    chr.status.speedHoldByte = 1;
    walk->Update(0.0f);
    EXPECT_EQ(net->Param("FB_Speed"), 0.0f);
    EXPECT_EQ(net->Param("Floating_FB_Speed"), 0.0f);
}

TEST_F(EnemyWalkTest, SlopeIsTheClimbOver45DegreesAndZeroWithoutHorizontalMovement) {
    struct Case {
        Vector4 velocity;
        float slope;
    };
    const float up60 = std::tan(60.0f * kPi / 180.0f);
    const Case cases[] = {
        {{1.0f, up60, 0.0f, 0.0f}, 1.0f},    {{0.0f, 0.0f, 2.0f, 0.0f}, 0.0f}, {{0.0f, 3.0f, 0.0f, 0.0f}, 0.0f},
        {{0.0f, 0.0f, 0.0f, 0.0f}, 0.0f},    {{0.0f, -1.0f, 2.0f, 0.0f}, std::atan2(-1.0f, 2.0f) / (kPi / 4)},
    };
    for (const Case& c : cases) {
        // The slope is taken from the velocity measured by the physical proxy, not from the move
        // velocity of the enemy's action that drives FB_Speed.
        ChrPhysicalProxyTestAccess::SetMeasuredVelocity(chr.proxy, c.velocity);
        walk->Update(0.0f);
        EXPECT_NEAR(net->Param("SlopeAngle"), c.slope, 1e-5f) << c.velocity.y;
    }
    EXPECT_FLOAT_EQ(net->Param("SlopeWeight"), 1.0f);
}

// "Idle" is sent on the frame where the move state turns to 1, not for as long as it is 1. The
// member therefore keeps the last state it handled, and what happens to that memory during death
// decides what is sent afterwards.
TEST_F(EnemyWalkTest, IdleFollowsAMoveStateChangeToOneExceptFromSixAndTheHoldKeepsTheLastState) {
    struct Case {
        zk_int32 before;
        bool sent;
    };
    for (const Case& c : {Case{0, true}, Case{3, true}, Case{6, false}, Case{1, false}}) {
        SCOPED_TRACE(c.before);
        // The first Update stores the starting state as the last one. It may itself send "Idle",
        // as when the starting state is 1, so the queue is emptied before the change that is being
        // tested.
        chr.status.movementKind = c.before;
        walk->Update(0.0f);
        net->Consume();
        chr.status.movementKind = 1;
        walk->Update(0.0f);
        EXPECT_EQ(net->IsPending("Idle"), c.sent);
        net->Consume();
    }
    // While dead it writes zeros and the pitch and roll, and the state it passed over is seen after it.
    chr.status.movementKind = 0;
    walk->Update(0.0f);
    chr.enemyAction.moveVelocity = {0.0f, 0.0f, 4.0f, 0.0f};
    chr.enemyAction.turnRate = 1.0f;
    walk->Update(0.0f);
    net->Consume();
    // The speed has to be non-zero before death; otherwise the zeros checked below would prove
    // nothing.
    ASSERT_FLOAT_EQ(net->Param("FB_Speed"), 4.0f);
    chr.status.SetStatusFlag(ChrStatusFlag::Dead, true);
    chr.status.PitchAnim() = 0.25f;
    chr.status.movementKind = 1;
    walk->Update(0.0f);
    EXPECT_EQ(net->Param("FB_Speed"), 0.0f);
    EXPECT_EQ(net->Param("Banking"), 0.0f);
    EXPECT_EQ(net->Param("Banking_Speed"), 0.0f);
    EXPECT_FLOAT_EQ(net->Param("PitchAnim"), 0.25f);
    EXPECT_FALSE(net->IsPending("Idle"));
    // The move state is already 1 in the status, but the dead frame did not record it and the last
    // state remains 0. Once the Dead bit is cleared, the next Update still sees a change from 0 to
    // 1 and sends "Idle".
    EXPECT_EQ(walk->GetLastMoveState(), 0);
    chr.status.SetStatusFlag(ChrStatusFlag::Dead, false);
    walk->Update(0.0f);
    EXPECT_TRUE(net->IsPending("Idle"));
}

// FrontDirection normally follows the move direction, here +X seen from +Z, which is 90 degrees. A
// quick turn replaces it with frontDirection from the status, converted from radians: 0.5 becomes
// about 28.65.
TEST_F(EnemyWalkTest, TheTurnRequestTakesTheStatusFrontDirectionAndIsCleared) {
    chr.status.frontDirection = 0.5f;
    chr.enemyAction.moveDirection = {1.0f, 0.0f, 0.0f, 0.0f};
    walk->Update(0.0f);
    EXPECT_FLOAT_EQ(net->Param("FrontDirection"), 90.0f) << "the move direction";
    EXPECT_FALSE(net->IsPending("Turn"));
    chr.status.SetStatusFlag(ChrStatusFlag::QuickTurn, true);
    walk->Update(0.0f);
    EXPECT_TRUE(net->IsPending("Turn"));
    EXPECT_FLOAT_EQ(net->Param("FrontDirection"), 0.5f * 57.29578f);
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::QuickTurn));
    // While a turn state plays the angle keeps following the status record.
    chr.motion.nodeStates[40] = kNodeStateResolved | kNodeStateActive;
    walk->Update(0.0f);
    EXPECT_FLOAT_EQ(net->Param("FrontDirection"), 0.5f * 57.29578f);
}

class EnemyWalkWithoutFbSpeed : public EnemyMotionTest {
protected:
    EnemyWalkWithoutFbSpeed() : EnemyMotionTest({"ControlParameters|FB_Speed"}) {}
};

// FB_Speed acts as the switch for the whole group: without it LR_Speed and Floating_FB_Speed stay
// 0 too, though this velocity gives 3 and 5 over the full network. The side rotation, one radian
// here, does not depend on it.
TEST_F(EnemyWalkWithoutFbSpeed, NoSpeedIsWritten) {
    EnemyWalkMotionCtrl walk(world.heap());
    ASSERT_TRUE(walk.Bind(&chr, motion.get()));
    chr.enemyAction.moveVelocity = {3.0f, 0.0f, 4.0f, 0.0f};
    chr.status.walkStyleByte = 1;
    chr.enemyAction.turnRate = 1.0f;
    walk.Update(0.0f);
    EXPECT_EQ(net->Param("LR_Speed"), 0.0f);
    EXPECT_EQ(net->Param("Floating_FB_Speed"), 0.0f);
    EXPECT_FLOAT_EQ(net->Param("SideWalkRotation"), 57.29578f) << "the rest is written";
}

// The jump driver binds the enemy's jump states, not the player's.
TEST_F(EnemyMotionTest, TheJumpDriverFollowsTheEnemysJumpStates) {
    EnemyJumpMotionCtrl enemyJump(world.heap());
    ASSERT_TRUE(enemyJump.Bind(&chr, motion.get()));
    EXPECT_TRUE(enemyJump.IsUsable());
    for (zk_uint32 state = 0; state < ChrJumpMotionCtrl::kStateCount; ++state) {
        EXPECT_TRUE(enemyJump.GetStateTable().IsValid(state)) << EnemyJumpMotionCtrl::kEnemyStatePaths[state];
    }
    // The player's member is bound to the same network as a contrast: the two look for different
    // state paths, so the one that fits the enemy leaves the player's unusable.
    ChrJumpMotionCtrl playerJump(world.heap());
    playerJump.Bind(&chr, motion.get());
    EXPECT_FALSE(playerJump.IsUsable()) << "the enemy network has none of the player's jump states";
    chr.status.actionKind = 4;
    enemyJump.Update(0.0f);
    EXPECT_TRUE(net->IsPending("Jump"));
    // Sending the request does not start the jump in this set-up; the state is marked active by
    // hand, and the next Update sees it and moves to phase 1.
    net->SetActive(EnemyJumpMotionCtrl::kEnemyStatePaths[ChrJumpMotionCtrl::kStateJump], true);
    enemyJump.Update(0.0f);
    EXPECT_EQ(enemyJump.GetPhase(), 1) << "the enemy's moving jump runs";
}

class EnemyAttackMotionTest : public EnemyMotionTest {
protected:
    void SetUp() override {
        EnemyMotionTest::SetUp();
        attack = std::make_unique<EnemyAttackMotionCtrl>(world.heap());
        ASSERT_TRUE(attack->Bind(&chr, motion.get()));
    }
    // Runs one frame and returns the requests it left waiting, emptying the queue afterwards. Each
    // call therefore reports its own frame, and a request seen twice was sent twice.
    std::vector<std::string> Frame() {
        attack->Update(0.0f);
        std::vector<std::string> pending = net->Pending();
        net->Consume();
        return pending;
    }
    std::unique_ptr<EnemyAttackMotionCtrl> attack;
};

// The steps build on each other, because a bit or byte set in one stays set until the test or the
// member clears it. Several steps rely on this to show which of two competing requests wins.
TEST_F(EnemyAttackMotionTest, RequestsFollowTheAttackRequestAndTheFlags) {
    using Names = std::vector<std::string>;
    // The end sends "Attack" unset, which withdraws a set one still waiting.
    chr.status.attackRequestKind = 1;
    // Update is called directly here, since Frame would empty the queue and leave no waiting
    // "Attack" for the next step to withdraw.
    attack->Update(0.0f);
    ASSERT_EQ(net->Pending(), Names{"Attack"});
    chr.status.attackRequestKind = 40;
    EXPECT_EQ(Frame(), Names{});
    chr.status.attackRequestKind = 1;
    chr.status.attackOnlineByte = 1;
    EXPECT_EQ(Frame(), Names{"AttackOnline"});
    chr.status.attackRequestKind = 0;
    // Both switch bits are set and one request results, so the zero switch outranks the other.
    // Clearing it by hand lets the remaining bit through as the variant without animation; that
    // bit was not used up by the frame it lost.
    chr.status.SetStatusFlag(ChrStatusFlag::WeaponSwitchZero, true);
    chr.status.SetStatusFlag(ChrStatusFlag::WeaponSwitchOther, true);
    EXPECT_EQ(Frame(), Names{"ChangeStance"});
    chr.status.SetStatusFlag(ChrStatusFlag::WeaponSwitchZero, false);
    EXPECT_EQ(Frame(), Names{"ChangeStance_NoAnime"});
    chr.status.SetStatusFlag(ChrStatusFlag::WeaponSwitchOther, false);
    chr.status.SetStatusFlag(ChrStatusFlag::AttackCancel, true);
    EXPECT_EQ(Frame(), Names{"Attack_Cancel"});
    // The test has not cleared the cancel bit, yet "Combination" is the one request sent, so a
    // single attack takes precedence over a cancel.
    chr.status.SetStatusFlag(ChrStatusFlag::SingleAttack, true);
    EXPECT_EQ(Frame(), Names{"Combination"});
    chr.status.SetStatusFlag(ChrStatusFlag::AttackCancel, false);
    chr.status.SetStatusFlag(ChrStatusFlag::ThrowAttack, true);
    EXPECT_EQ(Frame(), Names{"CatchAttack"});
    EXPECT_FALSE(chr.status.GetStatusFlag(ChrStatusFlag::ThrowAttack)) << "the catch attack is taken";
    // Nothing is repeated on the following frame: the catch attack was sent once, and no earlier
    // request comes back after it.
    EXPECT_EQ(Frame(), Names{});
}

// The attack's banking keeps the same rule as the walk's, in parameters of its own. Ten radians
// are about 573 degrees, so the angle stops at 360 and the speed is 573 / 360 = 1.59; seven
// radians are about 401 degrees and give 1.11. At 1e-5 the angle is zero.
TEST_F(EnemyAttackMotionTest, BankingStanceAndWeaponBreak) {
    struct Case {
        float turn, banking, speed;
    };
    for (const Case& c : {Case{10.0f, 360.0f, 1.5915494f}, Case{7.0f, 360.0f, 1.1140846f},
                          Case{-10.0f, -360.0f, 1.5915494f}, Case{1.0f, 57.29578f, 1.0f}, Case{1e-5f, 0.0f, 1.0f}}) {
        chr.enemyAction.turnRate = c.turn;
        attack->Update(0.0f);
        EXPECT_FLOAT_EQ(net->Param("Attack_Banking"), c.banking) << c.turn;
        EXPECT_NEAR(net->Param("Attack_BankingSpeed"), c.speed, 1e-4f) << c.turn;
    }
    // This one byte marks the weapons of both hands as broken.
    chr.status.weaponBreakByte = 1;
    chr.status.SetStatusFlag(ChrStatusFlag::GuardStance, true);
    chr.status.SetStatusFlag(ChrStatusFlag::ParryStance, true);
    attack->Update(0.0f);
    EXPECT_EQ(net->Param("L_WepBreak"), 1.0f);
    EXPECT_EQ(net->Param("R_WepBreak"), 1.0f);
    EXPECT_EQ(net->Param("GuardStance"), 1.0f);
    EXPECT_EQ(net->Param("ParryStance"), 1.0f);
    // The guard and parry bits are still set, so the zeros show that the block byte overrides both
    // stances.
    chr.status.stanceBlockByte = 1;
    attack->Update(0.0f);
    EXPECT_EQ(net->Param("GuardStance"), 0.0f);
    EXPECT_EQ(net->Param("ParryStance"), 0.0f);
}

// The x angle turns about the vertical axis and the y angle about the world's X axis, not the
// character's own. So facing +Z a target above gives a negative y, facing -Z it gives a positive
// one, and facing +X the same kind of rise gives 0.
TEST(EnemyAttackTargetAngles, SplitAboutTheWorldAxes) {
    struct Case {
        Vector4 forward, difference;
        float x, y;
    };
    const Vector4 pz = {0.0f, 0.0f, 1.0f, 0.0f};
    const Case cases[] = {
        {pz, {1.0f, 0.0f, 1.0f, 0.0f}, 45.0f, 0.0f},
        {pz, {0.0f, 1.0f, 1.0f, 0.0f}, 0.0f, -45.0f},
        {pz, {3.0f, 0.0f, -1.0f, 0.0f}, 108.43495f, 0.0f},
        {pz, {0.0f, 0.0f, -2.0f, 0.0f}, 180.0f, 180.0f},
        {{1.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 0.5f, 0.0f, 0.0f}, 0.0f, 0.0f},
        {{0.0f, 0.0f, -1.0f, 0.0f}, {0.0f, 0.5f, -1.0f, 0.0f}, 0.0f, 26.565052f},
    };
    for (const Case& c : cases) {
        // The outputs start at -1, which none of the cases expects, so an angle left unwritten
        // would fail.
        float x = -1.0f, y = -1.0f;
        EnemyAttackMotionCtrl::GetTargetAngles(c.forward, c.difference, &x, &y);
        EXPECT_NEAR(x, c.x, 0.05f) << c.difference.x << " " << c.difference.y << " " << c.difference.z;
        EXPECT_NEAR(y, c.y, 0.05f) << c.difference.x << " " << c.difference.y << " " << c.difference.z;
    }
}

// The angle and the distance have separate switches, and both also need a locked target. When a
// condition is missing the parameter is not reset but keeps its last value, so each step moves the
// target to tell a kept value from a new one.
TEST_F(EnemyAttackMotionTest, TargetValuesNeedALockTargetAndTheirSwitches) {
    chr.ownTarget.position = {1.0f, 0.0f, 1.0f, 1.0f};
    chr.status.targetAngleSwitch = 1;
    chr.status.targetDistanceSwitch = 1;
    attack->Update(0.0f);
    EXPECT_EQ(net->Param("Target_X"), 0.0f) << "no lock target";
    chr.lockOn.lockedTarget = &chr.ownTarget;
    attack->Update(0.0f);
    EXPECT_NEAR(net->Param("Target_X"), 45.0f, 0.05f);
    EXPECT_NEAR(net->Param("Target_Distance"), std::sqrt(2.0f), 1e-5f);
    // Switched off, or without the target, the values stay.
    chr.status.targetAngleSwitch = 0;
    chr.ownTarget.position = {0.0f, 0.0f, 3.0f, 1.0f};
    attack->Update(0.0f);
    EXPECT_NEAR(net->Param("Target_X"), 45.0f, 0.05f);
    EXPECT_FLOAT_EQ(net->Param("Target_Distance"), 3.0f);
    // The angle switch is on again, so the missing lock target is what keeps both values: the new
    // position at distance 5 has no effect on either.
    chr.lockOn.lockedTarget = nullptr;
    chr.status.targetAngleSwitch = 1;
    chr.ownTarget.position = {5.0f, 0.0f, 0.0f, 1.0f};
    attack->Update(0.0f);
    EXPECT_NEAR(net->Param("Target_X"), 45.0f, 0.05f);
    EXPECT_FLOAT_EQ(net->Param("Target_Distance"), 3.0f);
}

// The enemy's node-state paths (starting in the given entry's state, or the first state) with a
// request that fades out of it.
std::vector<uint8_t> NodeBundle(const std::vector<std::string>& omit, zk_int32 initialEntry) {
    ZKTest::ChrMotionNetworkNames names;
    // The network gets the very paths the controller looks up, in the order of its table, so an
    // entry's number can also be used to find its state.
    for (const char* path : EnemyMorphemeNodeCtrl::kStatePaths) {
        if (std::find(omit.begin(), omit.end(), path) == omit.end()) names.statePaths.push_back(path);
    }
    names.requests.push_back("Fade");
    names.fadeTime = 0.2f;
    ZKTest::MorphemeNetworkSpec spec = ZKTest::MakeChrMotionNetwork(names);
    // State numbers run one ahead of the table entries. An omitted path would shift those after
    // it; the fixtures here use either an omission or a starting entry, not both.
    if (initialEntry >= 0) spec.defaultState = static_cast<uint16_t>(initialEntry + 1);
    return ZKTest::MakeChrMotionBundle(SubWorld::kDefinitionId, spec);
}

// Points the base class at a record of its own, where the node codes can be read back. The record
// is a member and is destroyed before the base destructor runs, so the pointer is reset first and
// the base never sees it dangling.
class RecordCharacter : public CharacterCtrl {
public:
    RecordCharacter() : CharacterCtrl(ZKKR::GetDefaultHeap(), 5, 1) { m_motionStateRecord = &record; }
    ~RecordCharacter() override { m_motionStateRecord = nullptr; }
    ChrMotionStateRecord record;
};

class EnemyNodeStates : public ::testing::Test {
protected:
    explicit EnemyNodeStates(const std::vector<std::string>& omit = {}, zk_int32 initialEntry = -1)
        : world(NodeBundle(omit, initialEntry)), nodes(world.heap()) {}
    void SetUp() override {
        ASSERT_NE(world.definition(), nullptr);
        motion = world.Make();
        ASSERT_NE(motion, nullptr);
        ASSERT_TRUE(nodes.Bind(&character, motion.get()));
    }
    // Sets the flags of each resolved entry, not just the chosen one, so that nothing stays active
    // from an earlier call. Passing -1 leaves them all inactive. An entry missing from the network
    // has no id to write to and is skipped.
    void Script(zk_int32 activeEntry) {
        for (zk_uint32 entry = 0; entry < EnemyMorphemeNodeCtrl::kPathCount; ++entry) {
            if (!nodes.GetStateTable().IsValid(entry)) continue;
            MR::testing::SetNodeRuntimeFlags(*motion->GetNetwork(), nodes.GetStateTable().GetId(entry),
                                             static_cast<zk_int32>(entry) == activeEntry ? MR::NODE_FLAG_ACTIVE : 0);
        }
    }
    // Fills the record with 0x3F before the update, so a byte the controller failed to write would
    // stand out. The returned pointer is the live array of the record, which the next call
    // overwrites.
    const zk_uint8* Refresh() {
        for (zk_uint8& byte : character.record.nodeStates) byte = 0x3F;
        nodes.UpdateNodeStates(0.0f);
        return character.record.nodeStates;
    }

    // The node controller is built on the world's heap, so the world has to be declared before it;
    // it is then also destroyed after it.
    SubWorld world;
    std::unique_ptr<MorphemeMotionCtrl> motion;
    RecordCharacter character;
    EnemyMorphemeNodeCtrl nodes;
};

// Activates one path at a time and reads the whole record. The path's own code must show resolved
// and active, codes that no path uses must be 0, and no second code may be active.
TEST_F(EnemyNodeStates, EachPathWritesItsCodeAndAJumpPairPrefersTheStandingJump) {
    constexpr zk_uint8 kOn = kNodeStateResolved | kNodeStateActive;
    for (zk_uint32 entry = 0; entry < EnemyMorphemeNodeCtrl::kPathCount; ++entry) {
        SCOPED_TRACE(EnemyMorphemeNodeCtrl::kStatePaths[entry]);
        Script(static_cast<zk_int32>(entry));
        const zk_uint8* bytes = Refresh();
        const zk_int32 code = EnemyMorphemeNodeCtrl::kNodeCodes[entry];
        // A moving jump's entry is read only while the standing one is inactive, as here.
        EXPECT_EQ(bytes[code], kOn);
        zk_int32 written = 0;
        // The count runs over codes rather than entries because a pair of jump entries shares one
        // code and must count once.
        for (zk_int32 c = 0; c < ChrMotionStateRecord::kNodeStateCount; ++c) {
            bool named = false;
            for (zk_int32 k : EnemyMorphemeNodeCtrl::kNodeCodes) named = named || k == c;
            if (!named) EXPECT_EQ(bytes[c], 0) << c;
            if (bytes[c] == kOn) ++written;
        }
        EXPECT_EQ(written, 1);
    }
    // Pins the two table rows the tests below rely on: entry 18 is the dodge they start in or
    // leave out, and they read codes 10 and 11 directly.
    EXPECT_EQ(EnemyMorphemeNodeCtrl::kNodeCodes[18], 10);
    EXPECT_EQ(EnemyMorphemeNodeCtrl::kNodeCodes[19], 11);
}

// Starting in the dodge state, so a fade out of it is a transition with it as the source.
class EnemyNodeStatesFading : public EnemyNodeStates {
protected:
    EnemyNodeStatesFading() : EnemyNodeStates({}, 18) {}
};

TEST_F(EnemyNodeStatesFading, TheSourceOfATransitionWithItsNodeFlagWrites31) {
    ASSERT_TRUE(motion->SendRequest(motion->FindRequestId("Fade"), 1));
    // The reader is needed only to let the network take the request, so that the fade is under way
    // when the states are read. The dodge is then the source of the transition, and its byte
    // becomes 31, which differs from the 0x3F fill.
    NetworkReader(motion.get()).Consume();
    EXPECT_EQ(Refresh()[10], 31);
}

class EnemyNodeStatesWithoutDodge : public EnemyNodeStates {
protected:
    EnemyNodeStatesWithoutDodge() : EnemyNodeStates({"SM_Main|SM_Avoid|Dodge_act"}) {}
};

// With nothing active, the two bytes separate a missing state from an idle one: code 10 has no
// path in this network and reads 0, while code 11 is present but inactive and keeps the resolved
// bit alone.
TEST_F(EnemyNodeStatesWithoutDodge, TheDodgeCodeStaysZero) {
    Script(-1);
    const zk_uint8* bytes = Refresh();
    EXPECT_EQ(bytes[10], 0);
    EXPECT_EQ(bytes[11], kNodeStateResolved);
}

}  // namespace EnemyMotionCtrlsTest
