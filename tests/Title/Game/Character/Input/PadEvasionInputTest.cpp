// The pad's evasion input: the window the evasion button opens and how it runs down, roll and step
// releases, the jump press while running fast, what keeps an evasion from starting, and the
// equipment-load class, on a player character whose rows the test installs.
#include "Title/Source/Game/Character/Input/PadEvasionInput.h"

#include <gtest/gtest.h>

#include "Title/Game/Character/PlayerLocomotionTestCharacter.h"
#include "Title/Source/Game/Character/Input/ChrLogicalInput.h"
#include "Fixtures/FakeFrontendOperator.h"

namespace PadEvasionInputTest {

using ZKTest::ChrParamRow;

constexpr zk_uint32 kEvasion = 1u << PadEvasionInput::kButtonEvasion;
constexpr zk_uint32 kJump = 1u << PadEvasionInput::kButtonJump;

class EvasionTest : public PlayerLocomotionTestCharacter::LocomotionGameTest {
protected:
    void SetUp() override {
        LocomotionGameTest::SetUp();
        // A 0.1 s window; running from 3 units per second, standing still below 0.5.
        InstallRow(ChrParamSlot::PlayerCommonParam, ChrParamRow(0, ZKTest::kPlayerCommonRowSize).F32(8, 0.1f).F32(28, 3.0f).F32(32, 0.5f));
        ASSERT_TRUE(evasion.Init(player.get()));
        // The front end says whether it holds the input; without a frontend operator it would.
        ASSERT_NE(game->GetFeManager(), nullptr);
        ZKTest::InstallFakeFrontendOperator(*game->GetFeManager());
    }
    // One frame of the evasion button's pressed, held and released bits and the stick.
    const ChrLogicalInput& Frame(zk_uint32 pressed, zk_uint32 held, zk_uint32 released, zk_float32 stickX = 0.0f,
                                 zk_float32 dt = 0.04f) {
        input.ClearFrame();
        input.pressed = pressed;
        input.held = held;
        input.released = released;
        input.moveX = stickX;
        evasion.Update(dt, &input);
        return input;
    }

    ChrLogicalInput input;
    PadEvasionInput evasion;
};

TEST_F(EvasionTest, APressOpensTheWindowThatRunsDownWhileHeldAndShutsWhenLetGo) {
    EXPECT_FALSE(evasion.Init(nullptr));
    EXPECT_EQ(evasion.GetWindowTimer(), 0.0f);
    Frame(kEvasion, kEvasion, 0);
    EXPECT_FLOAT_EQ(evasion.GetWindowTimer(), 0.1f) << "the press frame does not count";
    Frame(0, kEvasion, 0);
    EXPECT_FLOAT_EQ(evasion.GetWindowTimer(), 0.06f);
    EXPECT_TRUE(evasion.IsRollRelease(&Frame(0, 0, kEvasion, 0.8f))) << "released tilted inside the window";
    EXPECT_FLOAT_EQ(evasion.GetWindowTimer(), 0.06f) << "the release frame does not count";
    Frame(0, 0, 0);
    EXPECT_EQ(evasion.GetWindowTimer(), 0.0f) << "not held: shut";

    // Held past the window: a release after it ran out is neither a roll nor a step.
    Frame(kEvasion, kEvasion, 0);
    Frame(0, kEvasion, 0);
    Frame(0, kEvasion, 0);
    Frame(0, kEvasion, 0);
    EXPECT_LE(evasion.GetWindowTimer(), 0.0f);
    const ChrLogicalInput& late = Frame(0, 0, kEvasion, 0.8f);
    EXPECT_FALSE(evasion.IsRollRelease(&late));
    input.moveX = 0.0f;
    EXPECT_FALSE(evasion.IsStepRelease(&input));

    // A press and a release in one frame: the window is set and that frame neither counts it down
    // nor shuts it, so the release falls inside it.
    const ChrLogicalInput& tap = Frame(kEvasion, kEvasion, kEvasion, 0.8f);
    EXPECT_FLOAT_EQ(evasion.GetWindowTimer(), 0.1f);
    EXPECT_TRUE(evasion.IsRollRelease(&tap));
    evasion.Reset();
    EXPECT_EQ(evasion.GetWindowTimer(), 0.0f);
}

TEST_F(EvasionTest, NoWindowOpensWhileTheFrontEndHoldsTheInputOrTheCharacterMayNotEvade) {
    ZKTest::FakeFrontendInputCaptured() = true;
    Frame(kEvasion, kEvasion, 0);
    EXPECT_EQ(evasion.GetWindowTimer(), 0.0f);
    ZKTest::FakeFrontendInputCaptured() = false;
    // A front end without its frontend operator counts as holding the input.
    game->GetFeManager()->ReleaseForTitle();
    Frame(kEvasion, kEvasion, 0);
    EXPECT_EQ(evasion.GetWindowTimer(), 0.0f);
    EXPECT_FALSE(evasion.CanEvade());
    ZKTest::InstallFakeFrontendOperator(*game->GetFeManager());
    // Status flag 31 with action kind 2: not a kind that may start an evasion.
    player->status.SetStatusFlag(ChrStatusFlag::GuardCancel, true);
    player->status.actionKind = 2;
    Frame(kEvasion, kEvasion, 0);
    EXPECT_EQ(evasion.GetWindowTimer(), 0.0f);
    // Without the player's common row the window has no length.
    player->status.SetStatusFlag(ChrStatusFlag::GuardCancel, false);
    InstallRow(ChrParamSlot::PlayerCommonParam, ChrParamRow(0, ZKTest::kPlayerCommonRowSize));
    Frame(kEvasion, kEvasion, 0);
    EXPECT_EQ(evasion.GetWindowTimer(), 0.0f);
}

TEST_F(EvasionTest, RollStepAndStandingStill) {
    struct Case {
        const char* what;
        zk_float32 stickX;
        zk_float32 actionSpeed;
        zk_float32 proxySpeed;
        bool roll;
        bool step;
    };
    const Case cases[] = {
        {"tilted", 0.5f, 2.0f, 2.0f, true, false},
        {"neutral, standing", 0.0f, 0.4f, 0.0f, false, true},
        {"a stick within the epsilon is neutral", 1e-4f, 0.0f, 0.0f, false, true},
        {"neutral, the action control moving", 0.0f, 0.5f, 0.0f, false, false},
        {"neutral, the proxy moving", 0.0f, 0.0f, 0.6f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->action.velocity = {0.0f, 0.0f, c.actionSpeed, 0.0f};
        player->SetProxyVelocity({c.proxySpeed, 0.0f, 0.0f, 0.0f});
        Frame(kEvasion, kEvasion, 0);
        const ChrLogicalInput& release = Frame(0, 0, kEvasion, c.stickX);
        EXPECT_EQ(evasion.IsRollRelease(&release), c.roll);
        EXPECT_EQ(evasion.IsStepRelease(&release), c.step);
        Frame(0, 0, 0);
    }
    // No release, no roll.
    Frame(kEvasion, kEvasion, 0);
    EXPECT_FALSE(evasion.IsRollRelease(&Frame(0, kEvasion, 0, 0.8f)));
}

TEST_F(EvasionTest, AJumpPressNeedsARunOnAHoldingProxy) {
    struct Case {
        const char* what;
        zk_float32 actionSpeed;
        zk_float32 proxySpeed;
        bool grounded;
        zk_float32 rate;
        bool overrideSet;
        bool jump;
    };
    const Case cases[] = {
        {"at the running speed", 3.0f, 3.0f, true, 1.0f, false, true},
        {"the action control short of it", 2.9f, 5.0f, true, 1.0f, false, false},
        {"the proxy short of it", 5.0f, 2.9f, true, 1.0f, false, false},
        {"the proxy not holding", 5.0f, 5.0f, false, 1.0f, false, false},
        {"the first speed rate halves the threshold", 1.5f, 1.5f, true, 0.5f, false, true},
        {"the override's speed of 6", 5.0f, 5.0f, true, 1.0f, true, false},
        {"the override's speed reached", 6.0f, 6.0f, true, 1.0f, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->action.velocity = {c.actionSpeed, 0.0f, 0.0f, 0.0f};
        player->SetProxyVelocity({0.0f, 0.0f, c.proxySpeed, 0.0f});
        player->SetGrounded(c.grounded);
        player->status.SetSpeedFactor(0, c.rate);
        player->status.jumpOverrideWord = c.overrideSet ? ChrStatusRecord::kJumpOverrideBit : 0;
        player->status.jumpOverrides[1] = 6.0f;
        EXPECT_EQ(evasion.IsJumpPress(&Frame(kJump, kJump, 0)), c.jump);
        EXPECT_FALSE(evasion.IsJumpPress(&Frame(0, kJump, 0))) << "held is not pressed";
    }
}

TEST_F(EvasionTest, WhatKeepsAnEvasionFromStarting) {
    struct Case {
        const char* what;
        zk_int32 blockWord;
        bool actionFlag;
        zk_int32 actionKind;
        bool flag80;
        bool damage;
        bool captured;
        bool can;
    };
    const Case cases[] = {
        {"nothing", 0, false, 0, false, false, false, true},
        {"the block word", 1, false, 0, false, false, false, false},
        {"the block word in action kind 1 with action flag 0x80", 1, true, 1, true, false, false, true},
        {"action kind 1 without status flag 31", 1, false, 1, false, false, false, false},
        {"action kind 1 without action flag 0x80", 0, true, 1, false, false, false, false},
        {"status flag 49", 0, false, 0, false, true, false, false},
        {"the front end holds the input", 0, false, 0, false, false, true, false},
        {"a jump may", 0, true, 4, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        player->status.evasionBlockWord = c.blockWord;
        player->status.SetStatusFlag(ChrStatusFlag::GuardCancel, c.actionFlag);
        player->status.actionKind = c.actionKind;
        player->motion.frameFlags = c.flag80 ? ChrMotionStateRecord::kFrameFlagGimmick : 0u;
        player->status.SetStatusFlag(ChrStatusFlag::Damage, c.damage);
        ZKTest::FakeFrontendInputCaptured() = c.captured;
        EXPECT_EQ(evasion.CanEvade(), c.can);
        EXPECT_EQ(evasion.CannotEvade(), !c.can);
    }
    PadEvasionInput unbound;
    EXPECT_FALSE(unbound.CanEvade());
}

TEST_F(EvasionTest, TheEquipmentLoadClassKeepsALimitInTheLighterClass) {
    EXPECT_EQ(PadEvasionInput::GetEquipLoadClass(0.9f), 0) << "no row";
    // 30 percent: 0.3 x 100 in single precision lies above 30.
    InstallRow(ChrParamSlot::ChrEquipLoadParam, ChrParamRow(1, 20).F32(8, 30.0f).F32(16, 70.0f));
    struct Case {
        zk_float32 ratio;
        zk_int32 loadClass;
    };
    const Case cases[] = {
        {0.0f, 0}, {30.0f / 100.0f, 0}, {0.3001f, 1}, {70.0f / 100.0f, 1}, {0.7001f, 2}, {1.5f, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(PadEvasionInput::GetEquipLoadClass(c.ratio), c.loadClass) << c.ratio;
}

}  // namespace PadEvasionInputTest
