// The character-making top page: the start button asks to finish only on a fresh press with no
// finish job running and 0.2 s after the front end was last busy; the preview turns by a step
// fixed at the first turning frame; the finish waits for the delay and the preview set.
#include <gtest/gtest.h>

#include "Title/Game/FrontEnd/CharaMaking/FeCharaMakingPageTestSupport.h"
#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Source/Game/FrontEnd/CharaMaking/FeGroupCharaMakingTop.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/Input/AppPadState.h"

namespace FeGroupCharaMakingTopTest {

using FeCharaMakingPageTest::World;
using FeMenuTest::ActionBit;

constexpr zk_int32 kStartAction = 4;       // 0x1000
constexpr zk_int32 kTurnLeftAction = 24;   // 0x40
constexpr zk_int32 kTurnRightAction = 25;  // 0x80

// A manager with the fake common operator (its select window makes the front end busy), the
// game's action sets and a warehouse whose top page is open.
struct Fixture {
    Fixture() {
        host.manager.SetCurrentInputState(&state);
        top.Open();
        Frame(0, 0, 0.0f);
        PlayPendingCommandSound();
    }
    ~Fixture() {
        if (top.IsActiveNext()) top.Close();
    }
    // One frame: the warehouse reads the actions, then the page runs with that input.
    void Frame(zk_uint64 pressed, zk_uint64 held, zk_float32 dt) {
        FeMenuTest::SetActions(state, held | pressed, pressed, pressed);
        world.warehouse->ReadInput(dt, false);
        top.Update(dt, world.warehouse->GetMenuInput());
    }
    // Whether a finish job asked for its sound (8) since the last call.
    bool FinishAsked() {
        const bool asked = GetPendingCommandSound().number == 8;
        PlayPendingCommandSound();
        return asked;
    }
    void SetBusy(bool busy) {
        host.Common()->selectState = busy ? FeCommonTest::FakeCommonOperator::kOpen : FeWindowState::kClosed;
    }

    FeCommonTest::ManagerWithCommon host;
    AppPadState state;
    World world{&host.manager};
    FeGroupCharaMakingTop& top = *world.Pages().top;
};

TEST(FeGroupCharaMakingTop, TheStartButtonFinishesOnlyAfterTheFrontEndWasIdleForAFifthOfASecond) {
    Fixture f;
    ASSERT_NE(f.host.Common(), nullptr);
    f.Frame(ActionBit(kStartAction), 0, 0.1f);
    EXPECT_TRUE(f.FinishAsked()) << "an idle front end, no job: the finish job starts";
    ASSERT_NE(f.top.GetFinishJob(), nullptr) << "its caution waits a frame";
    f.Frame(ActionBit(kStartAction), 0, 0.1f);
    EXPECT_FALSE(f.FinishAsked()) << "no second job while the first runs";
    f.Frame(0, ActionBit(kStartAction), 0.1f);
    f.FinishAsked();
    f.SetBusy(true);
    f.Frame(ActionBit(kStartAction), 0, 0.1f);
    EXPECT_FALSE(f.FinishAsked()) << "a busy front end";
    EXPECT_FLOAT_EQ(f.top.GetTimer(), 0.2f);
    f.SetBusy(false);
    f.Frame(ActionBit(kStartAction), 0, 0.15f);
    EXPECT_FALSE(f.FinishAsked()) << "0.15 s after the front end was busy";
    f.Frame(0, ActionBit(kStartAction), 0.15f);
    EXPECT_FALSE(f.FinishAsked()) << "a held button is no fresh press";
    if (f.top.GetFinishJob() == nullptr) {
        f.Frame(ActionBit(kStartAction), 0, 0.15f);
        EXPECT_TRUE(f.FinishAsked()) << "a fresh press 0.3 s after";
    }
}

TEST(FeGroupCharaMakingTop, ThePreviewTurnsByTheStepOfTheFirstTurningFrameWhateverTheFrameTime) {
    Fixture f;
    // The page's timer runs out first; an earlier top page of this process may have fixed the
    // step already.
    f.Frame(0, 0, 0.02f);
    FeGroupCharaMakingTop::ResetTurnStep();
    f.Frame(0, ActionBit(kTurnLeftAction), 0.02f);
    const zk_float32 step = FeGroupCharaMakingTop::GetTurnStep();
    ASSERT_GT(step, 0.0f);
    const zk_float32 start = f.top.GetYaw();
    f.Frame(0, ActionBit(kTurnLeftAction), 0.5f);
    EXPECT_FLOAT_EQ(f.top.GetYaw(), start - step);
    f.Frame(0, ActionBit(kTurnRightAction), 0.001f);
    f.Frame(0, ActionBit(kTurnRightAction), 0.2f);
    EXPECT_FLOAT_EQ(f.top.GetYaw(), start + step);
    EXPECT_FLOAT_EQ(f.world.Preview().GetLooks(0)->yaw, f.top.GetYaw());
}

TEST(FeGroupCharaMakingTop, TheFinishWaitsForTheDelayAndThePreviewSetThenHandsTheCharacterOver) {
    Fixture f;
    f.top.BeginFinish();
    EXPECT_TRUE(f.top.IsFinishing());
    EXPECT_EQ(f.world.Preview().GetLooks(0)->previewFlag, 0);
    f.world.game.faceGenWorking = true;
    for (int i = 0; i < 3; ++i) f.Frame(0, 0, 0.05f);
    EXPECT_TRUE(f.top.IsActiveNext()) << "the preview set is not ready";
    f.world.game.faceGenWorking = false;
    f.Frame(0, 0, 0.05f);
    EXPECT_FALSE(f.top.IsActiveNext());
    EXPECT_EQ(f.world.game.commits, 1) << "closing commits the face";
}

}  // namespace FeGroupCharaMakingTopTest
