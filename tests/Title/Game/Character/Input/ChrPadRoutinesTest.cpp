// The pad routines: the talk target follows the event manager's talk state, and the trigger and
// hold tests read the logical input's masks.
#include "Title/Source/Game/Character/Input/ChrPadRoutines.h"

#include <gtest/gtest.h>

#include "Title/App/GameTestSupport.h"
#include "Title/Source/Game/Character/Input/ChrLogicalInput.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace ChrPadRoutinesTest {

// Checks that the trigger tests read the pressed mask and the hold test the held mask, that a null
// input counts as no button, and that a talk target is filled or emptied by each Refresh according
// to the running game's event manager.
TEST(ChrPadRoutines, TriggerAndHoldBits) {
    ChrLogicalInput input;
    input.pressed = 1u << 16;
    input.held = 1u << 15;
    EXPECT_FALSE(IsTriggerBit15(&input));
    EXPECT_TRUE(IsHoldBit15(&input));
    EXPECT_TRUE(IsTriggerBit16(&input));
    input.pressed = 1u << 15;
    EXPECT_TRUE(IsTriggerBit15(&input));
    EXPECT_FALSE(IsTriggerBit16(&input));
    EXPECT_FALSE(IsTriggerBit15(nullptr));
    EXPECT_FALSE(IsHoldBit15(nullptr));
}

class PadTalkTargetTest : public GameTestSupport::GameTest {};

TEST_F(PadTalkTargetTest, TheTargetIsTheEventsTalkPartnerOutsideStates0And3) {
    PadTalkTarget talk;
    talk.Init();
    talk.Refresh();  // no game: none
    EXPECT_FALSE(talk.IsSet());
    GameManagerImp* game = StartInPlay();
    ASSERT_NE(game, nullptr);
    EventManager* events = game->GetEventManager();
    ASSERT_NE(events, nullptr);
    events->talkTarget = GameEntityHandle(0x20021u);
    // The partner's handle is already stored, so an unset target here can only come from the talk
    // state.
    for (const zk_int32 state : {0, 3}) {
        events->talkState = state;
        talk.Refresh();
        EXPECT_FALSE(talk.IsSet()) << state;
    }
    events->talkState = 1;
    talk.Refresh();
    EXPECT_EQ(talk.target, GameEntityHandle(0x20021u));
    // Going from 1 to 3 shows that Refresh empties a target it set before, not merely that it
    // skips the update.
    events->talkState = 3;
    talk.Refresh();
    EXPECT_FALSE(talk.IsSet());
    // Written directly, because the last Refresh left nothing for Clear to remove.
    talk.target = GameEntityHandle(0x20021u);
    talk.Clear();
    EXPECT_FALSE(talk.IsSet());
}

}  // namespace ChrPadRoutinesTest
