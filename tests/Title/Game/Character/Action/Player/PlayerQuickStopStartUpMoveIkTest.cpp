// The player's small controllers: the quick stop (raised once after the delay that follows a
// release while running fast, cancelled by a new deflection, taken from the logical input when
// driven elsewhere), the start-up request holder (status flags 3, 4 and 97, the start-up kind and
// counter) and the move IK's slope-tilt request with its ±90 degree limit.
#include "Title/Source/Game/Character/Action/Player/PlayerQuickStopCtrl.h"
#include "Title/Source/Game/Character/Action/Player/PlayerStartUpRequest.h"
#include "Title/Source/Game/Character/Action/Player/PlayerMoveIkCtrl.h"

#include <gtest/gtest.h>

#include <memory>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "Fixtures/ChrParamWriter.h"
#include "Fixtures/ChrStandInControl.h"
#include "Title/App/GameTestSupport.h"
#include "Title/Game/Character/ChrParamTableTestSupport.h"
#include "Title/Game/Character/ChrDamageActionTestSupport.h"
#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Source/Game/Character/Action/CharacterActionCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterModule.h"
#include "Title/Source/Game/Character/Core/Manager/ChrParamRowFields.h"
#include "Title/Source/Game/Character/Operator/CharacterOperator.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Status/ChrMotionStateRecord.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/WorldModule.h"

namespace PlayerQuickStopStartUpMoveIkTest {

using ZKTest::ChrParamRow;

// Answers kind 0 with the stick field and every other kind with zero, so a test steers the
// controller by assigning to a field between updates.
class StickManipulator : public ChrManipulator {
public:
    StickManipulator() : ChrManipulator(ZKKR::GetDefaultHeap()) {}
    Vector4 GetVector(zk_int32 kind) const override { return kind == 0 ? stick : Vector4{}; }
    zk_uint8 GetStatusFlag() const override { return category; }
    Vector4 stick = {0.0f, 0.0f, 0.0f, 0.0f};
    // Returned by GetStatusFlag. The start-up test sets 11 here and finds it again in
    // npcActionCategory.
    zk_uint8 category = 0;
};

// Reports a velocity the test sets directly, so speed can change between two updates without any
// movement being simulated.
class VelocityAction : public CharacterActionCtrl {
public:
    explicit VelocityAction(CharacterCtrl* character) : CharacterActionCtrl(character) {}
    Vector4 GetMoveVelocity() const override { return velocity; }
    Vector4 velocity = {0.0f, 0.0f, 0.0f, 0.0f};
};

class OperatedCharacter : public ChrInputTestSupport::InputCharacter {
public:
    // The body hooks up the character only once action, op and manipulator are constructed. They
    // are members of this derived class, so the base constructor has already finished without
    // them.
    OperatedCharacter() : action(this) {
        m_actionCtrl = &action;
        m_operator = &op;
        op.SetRemote(false);
        op.SetManipulator(&manipulator);
        manipulator.Attach(this);
    }
    // Undoes the links before the members go. The members are destroyed ahead of the
    // InputCharacter base, so the base destructor must not find m_operator or m_actionCtrl still
    // pointing at them.
    ~OperatedCharacter() override {
        op.SetManipulator(nullptr);
        manipulator.Detach();
        m_operator = nullptr;
        m_actionCtrl = nullptr;
    }
    // Clears only the character's pointer. The op member lives on, which is why the destructor can
    // still call it afterwards.
    void DropOperator() { m_operator = nullptr; }
    VelocityAction action;
    ChrDamageActionTestSupport::TestOperator op;
    StickManipulator manipulator;
};

// ---- Quick stop, in play with the PlayerCommonParam row: threshold 5, delay 0.1 s.

class QuickStopTest : public GameTestSupport::GameTest {
protected:
    static constexpr zk_float32 kFrame = 1.0f / 60.0f;
    void SetUp() override {
        GameTest::SetUp();
        RegisterTitleWorldModule();
        RegisterTitleCharacterModule();
        ResetChrStandInControl();
        GameCallLog::SetEnabled(false);
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        // The installer works on the running game's character manager, so the game has to be in
        // play first and the tables have to go before it in TearDown.
        tables = std::make_unique<ChrParamTableTestSupport::ChrParamTableInstaller>(game->GetCharacterManager());
        ChrParamRow common(0, ZKTest::kPlayerCommonRowSize);
        // Offset 172 holds the speed threshold and 176 the delay in seconds.
        common.F32(172, 5.0f).F32(176, 0.1f);
        ASSERT_TRUE(tables->Install(ChrParamSlot::PlayerCommonParam, ZKTest::WriteChrParamTable({common})));
        c = std::make_unique<OperatedCharacter>();
        ctrl.SetCharacter(c.get());
    }
    // Releases in the reverse order of SetUp: the character, then the tables, then the game they
    // were installed in. The controller was given the character's raw pointer, so it must not be
    // updated after this.
    void TearDown() override {
        c.reset();
        tables.reset();
        ResetChrStandInControl();
        GameTest::TearDown();
    }
    bool Raised() const { return c->status.GetStatusFlag(ChrStatusFlag::QuickStop); }
    // Frames until the flag is raised (at most limit; limit + 1 when never).
    zk_int32 FramesUntilRaised(zk_int32 limit) {
        // The flag is read after each update, so the result counts the raising update itself.
        // Callers pass 20 and compare with 21 to state that nothing was raised.
        for (zk_int32 frame = 1; frame <= limit; ++frame) {
            ctrl.Update(kFrame);
            if (Raised()) return frame;
        }
        return limit + 1;
    }

    GameManagerImp* game = nullptr;
    std::unique_ptr<ChrParamTableTestSupport::ChrParamTableInstaller> tables;
    std::unique_ptr<OperatedCharacter> c;
    PlayerQuickStopCtrl ctrl;
};

TEST_F(QuickStopTest, AReleaseWhileRunningFastRaisesTheFlagOnceAfterTheDelay) {
    // The length is sqrt(16 + 12.25), about 5.3, while neither component reaches 5. Only a
    // threshold on the whole velocity lets this arm.
    c->action.velocity = {4.0f, 0.0f, 3.5f, 0.0f};
    c->manipulator.stick = {0.0f, 0.0f, 1.0f, 0.0f};
    ctrl.Update(kFrame);
    EXPECT_EQ(ctrl.GetState(), PlayerQuickStopCtrl::kIdle);
    c->manipulator.stick = {};
    ctrl.Update(kFrame);
    EXPECT_EQ(ctrl.GetState(), PlayerQuickStopCtrl::kArmed);
    // The arming frame stores the full delay without taking its own frame time off. Six further
    // frames use up about 0.1 s and bring the timer to roughly 0, and the seventh takes it below.
    EXPECT_FLOAT_EQ(ctrl.GetTimer(), 0.1f);
    EXPECT_FALSE(Raised());
    // 0.1 s at 1/60 s a frame: the timer drops below 0 in the seventh frame after arming.
    EXPECT_EQ(FramesUntilRaised(20), 7);
    EXPECT_EQ(ctrl.GetState(), PlayerQuickStopCtrl::kIdle);
    EXPECT_FLOAT_EQ(ctrl.GetTimer(), 0.0f);
    // Once: the next frame clears it, and a still released stick re-arms only while fast.
    c->action.velocity = {};
    // The velocity was zeroed first because the stick is still released: at the old speed the
    // controller could arm again.
    ctrl.Update(kFrame);
    EXPECT_FALSE(Raised());
    EXPECT_EQ(FramesUntilRaised(20), 21);
}

TEST_F(QuickStopTest, ASlowReleaseDoesNotArmAndADeflectionCancels) {
    // The comparison is strict: a speed of exactly 5 stays idle, and 6 arms.
    c->action.velocity = {0.0f, 0.0f, 5.0f, 0.0f};
    ctrl.Update(kFrame);
    EXPECT_EQ(ctrl.GetState(), PlayerQuickStopCtrl::kIdle) << "exactly the threshold";
    c->action.velocity = {0.0f, 0.0f, 6.0f, 0.0f};
    // The stick has been at rest since the start of this test, so arming depends on the current
    // stick and speed and needs no earlier deflection.
    ctrl.Update(kFrame);
    ASSERT_EQ(ctrl.GetState(), PlayerQuickStopCtrl::kArmed);
    // Lets part of the delay run, so the deflection that follows interrupts a countdown already
    // under way.
    ctrl.Update(kFrame);
    // A deflection of 0.2 is enough to cancel although the speed is still 6. It is held through
    // the 20 frames below, which also keeps the controller from arming again.
    c->manipulator.stick = {0.2f, 0.0f, 0.0f, 0.0f};
    ctrl.Update(kFrame);
    EXPECT_EQ(ctrl.GetState(), PlayerQuickStopCtrl::kIdle);
    EXPECT_FLOAT_EQ(ctrl.GetTimer(), 0.0f);
    EXPECT_EQ(FramesUntilRaised(20), 21);
}

TEST_F(QuickStopTest, ARemotelyDrivenPlayerTakesTheFlagFromItsInput) {
    c->op.SetRemote(true);
    // Fast with a released stick would arm a locally driven player. Here the state stays idle,
    // because the remote path does not run the countdown.
    c->action.velocity = {0.0f, 0.0f, 9.0f, 0.0f};
    ctrl.Update(kFrame);
    EXPECT_FALSE(Raised());
    EXPECT_EQ(ctrl.GetState(), PlayerQuickStopCtrl::kIdle);
    // The bit shows up as the flag in the very next update, with no delay.
    c->manipulator.SetBit3(PlayerQuickStopCtrl::kRemoteBit, true);
    ctrl.Update(kFrame);
    EXPECT_TRUE(Raised());
    // Makes sure the flag is up before the operator goes, so the last check proves that the update
    // clears it.
    c->status.SetStatusFlag(ChrStatusFlag::QuickStop, true);
    c->DropOperator();
    ctrl.Update(kFrame);
    EXPECT_FALSE(Raised()) << "cleared, then nothing without an operator";
}

// ---- The start-up request holder.

TEST(PlayerStartUpRequest, FirstUpdateFlagNpcActionAndTheStartUpCounter) {
    OperatedCharacter c;
    PlayerStartUpRequest request;
    request.Init(&c);
    // The first argument is the start-up kind and the second decides the hold flag.
    request.Request(3, 1);
    EXPECT_EQ(c.status.startUpKind, 3);
    EXPECT_TRUE(c.status.GetStatusFlag(ChrStatusFlag::StartUpHold));
    EXPECT_FALSE(request.IsDone());
    request.Update();
    EXPECT_TRUE(c.status.GetStatusFlag(ChrStatusFlag::FirstUpdate));
    EXPECT_FALSE(c.status.GetStatusFlag(ChrStatusFlag::NpcAction));
    // Bit 0 of this set turns the NpcAction flag on and off, and the manipulator's category is
    // copied along with it.
    c.manipulator.SetBit0(0, true);
    c.manipulator.category = 11;
    // The counter goes up in an update that finds the start-up node active. Once the node is
    // resolved it keeps its value of 1 and is not reset.
    c.motion.nodeStates[kNodeSlotStartUp] = kNodeStateActive;
    request.Update();
    EXPECT_FALSE(c.status.GetStatusFlag(ChrStatusFlag::FirstUpdate));
    EXPECT_TRUE(c.status.GetStatusFlag(ChrStatusFlag::NpcAction));
    EXPECT_EQ(c.status.npcActionCategory, 11);
    EXPECT_EQ(c.status.startUpCounter, 1);
    c.manipulator.SetBit0(0, false);
    c.motion.nodeStates[kNodeSlotStartUp] = kNodeStateResolved;
    request.Update();
    EXPECT_FALSE(c.status.GetStatusFlag(ChrStatusFlag::NpcAction));
    EXPECT_EQ(c.status.startUpCounter, 1);
    // Kind 0 counts as done even with the hold argument at 1, so IsDone follows the kind and not
    // the hold.
    request.Request(0, 1);
    EXPECT_TRUE(request.IsDone());
    request.Request(2, 0);
    EXPECT_FALSE(c.status.GetStatusFlag(ChrStatusFlag::StartUpHold));
}

// ---- Move IK.

TEST(PlayerMoveIkCtrl, TheBodyFollowsTheSlopeOnlyOnRequestAndWithinNinetyDegrees) {
    ChrInputTestSupport::InputCharacter c;
    // The common row's tilt switch is on: the player ignores it.
    ChrParamRow common(0, ZKTest::kChrCommonRowSize);
    common.Set(ChrCommonParamRow::kSlopeTiltEnable, zk_uint8{1});
    c.SetParamRows(nullptr, common.data.data(), nullptr);
    PlayerMoveIkCtrl ik;
    ASSERT_TRUE(ik.Bind(&c));
    // Binding succeeds for a character that is no player; only the player pointer stays null. The
    // tilt targets below work without it.
    EXPECT_EQ(ik.GetPlayer(), nullptr) << "not a player";
    // Slopes of 120 and -100 are cut to 90 and -90, values inside the range or exactly on the
    // limit pass unchanged, and without a request both targets are 0 whatever the slope.
    struct Case {
        zk_float32 pitch, roll;
        zk_int32 request;
        zk_float32 targetPitch, targetRoll;
    } cases[] = {
        {120.0f, -100.0f, 1, 90.0f, -90.0f},
        {120.0f, -100.0f, 0, 0.0f, 0.0f},
        {30.0f, -20.0f, 1, 30.0f, -20.0f},
        {-90.0f, 90.0f, 1, -90.0f, 90.0f},
    };
    for (const Case& k : cases) {
        // No update runs between these writes and the reads, so the targets are worked out from
        // the status record when asked for.
        c.status.slopePitchDegrees = k.pitch;
        c.status.slopeRollDegrees = k.roll;
        c.status.slopeTiltRequest = k.request;
        EXPECT_FLOAT_EQ(ik.GetTargetPitch(), k.targetPitch) << k.pitch << " " << k.request;
        EXPECT_FLOAT_EQ(ik.GetTargetRoll(), k.targetRoll) << k.roll << " " << k.request;
    }
    // The base follows the switch.
    ChrMoveIkCtrl base;
    base.Bind(&c);
    // With no request the player's control would give 0 for this slope. The base gives 30 because
    // the row's switch is on.
    c.status.slopeTiltRequest = 0;
    c.status.slopePitchDegrees = 30.0f;
    EXPECT_FLOAT_EQ(base.GetTargetPitch(), 30.0f);
}

}  // namespace PlayerQuickStopStartUpMoveIkTest
