// The pad's press gate (short and long presses of button 8, presses of buttons 8, 10 and 11
// under their hold counters) and the guard predicates.
#include <gtest/gtest.h>

#include "Title/Game/Character/Input/PadAttackTestSupport.h"
#include "Title/Source/Game/Character/Input/PadPressGate.h"

namespace PadPressGateTest {

using namespace PadAttackTestSupport;
using ZKTest::ChrParamRow;

// Feeds a press gate one made-up input per frame and counts the frames on which it reports a short
// or a long press, so a report that lasts a frame too long shows up in the totals. Down, Held and
// Up build the press, and every one of them goes through Frame. The guard predicates of the last
// test take the character and the input directly, without the gate.
class PressGateTest : public PadAttackTest {
protected:
    void SetUp() override {
        PadAttackTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be asked for before its state is used here.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Install(ChrParamSlot::PlayerCommonParam, {ChrParamRow(0, ZKTest::kPlayerCommonRowSize).F32(128, 0.5f)}));
        gate.Reset(character);
    }
    // Button 8 down this frame, held, up this frame, or untouched.
    void Down() { Frame(Input(Bit(8))); }
    void Held() { Frame(Input(0, Bit(8))); }
    void Up() {
        ChrLogicalInput input = Input(0);
        input.released = Bit(8);
        Frame(input);
    }
    void Frame(const ChrLogicalInput& input) {
        // 0.125 is exact in binary, so four frames take the 0.5 s of the parameter row to exactly
        // 0 with no rounding left over.
        gate.Update(0.125f, &input);
        shorts += gate.IsShortPress() ? 1 : 0;
        longs += gate.IsLongPress() ? 1 : 0;
    }

    PressGate gate;
    zk_int32 shorts = 0;
    zk_int32 longs = 0;
};

TEST_F(PressGateTest, AQuickPressIsOneShortPressOnRelease) {
    Down();
    Held();
    // Two held frames use up 0.25 s of the 0.5 s, so the release still comes early enough for a
    // short press.
    Held();
    EXPECT_EQ(shorts + longs, 0);
    Up();
    EXPECT_EQ(shorts, 1);
    EXPECT_EQ(longs, 0);
    Frame(Input(0));
    EXPECT_EQ(shorts, 1) << "one frame only";
    EXPECT_EQ(gate.GetTimer(), 0.0f) << "an unheld button clears the timer";
}

TEST_F(PressGateTest, APressHeldPastTheTimeIsOneLongPressWhileHeldAndNoneOnRelease) {
    Down();
    for (zk_int32 i = 0; i < 4; ++i) Held();
    EXPECT_EQ(longs, 0) << "0.5 s counted down to exactly 0";
    // The press frame takes nothing off the time. The four held frames bring it to 0, and only the
    // fifth goes past it.
    Held();
    EXPECT_EQ(longs, 1);
    Held();
    Held();
    Up();
    EXPECT_EQ(longs, 1);
    EXPECT_EQ(shorts, 0);
}

TEST_F(PressGateTest, BothHandedStylesAndTheHoldCounterBlockThePresses) {
    struct Case {
        zk_int32 holding;
        bool blocked;
    };
    const Case cases[] = {{1, false}, {2, true}, {3, true}, {4, false}, {5, true}, {6, true}};
    for (const Case& c : cases) {
        equip.SetHoldStyle(c.holding);
        // The count runs on across cases, so it starts again for each style. Down followed by Up
        // is too quick to be a long press.
        shorts = 0;
        Down();
        Up();
        EXPECT_EQ(gate.IsBlocked(), c.blocked) << "holding " << c.holding;
        EXPECT_EQ(shorts, c.blocked ? 0 : 1);
    }
    // Style 1 does not block by itself, so from here on counter 53 alone is what stops the
    // presses.
    equip.SetHoldStyle(1);
    Status().requestCounters[53] = 1;
    shorts = 0;
    Down();
    const ChrLogicalInput down = Input(Bit(8));
    EXPECT_FALSE(gate.IsPressed8(&down));
    Up();
    EXPECT_EQ(shorts, 0);
}

TEST_F(PressGateTest, EachPressTestHasItsOwnHoldCounter) {
    const ChrLogicalInput input = Input(Bit(8) | Bit(10) | Bit(11));
    EXPECT_TRUE(gate.IsPressed8(&input) && gate.IsPressed10(&input) && gate.IsPressed11(&input));
    // Counter 51 belongs to button 11, 52 to button 10 and 53 to button 8; raising one leaves the
    // other tests answering yes.
    Status().requestCounters[51] = 1;
    EXPECT_FALSE(gate.IsPressed11(&input));
    EXPECT_TRUE(gate.IsPressed10(&input));
    Status().requestCounters[52] = 1;
    EXPECT_FALSE(gate.IsPressed10(&input));
    EXPECT_TRUE(gate.IsPressed8(&input));
    const ChrLogicalInput held = Input(0, Bit(8) | Bit(10) | Bit(11));
    // With the counters back at 0, the refusals below can only come from the input: a button that
    // is held but not newly down is no press.
    Status().requestCounters[51] = Status().requestCounters[52] = 0;
    EXPECT_FALSE(gate.IsPressed8(&held) || gate.IsPressed10(&held) || gate.IsPressed11(&held));
}

TEST_F(PressGateTest, TheGuardPredicatesCombineButton7WithTheHoldCounters) {
    using namespace PadGuardPredicates;
    const ChrLogicalInput down = Input(Bit(7));
    const ChrLogicalInput held = Input(0, Bit(7));
    EXPECT_TRUE(GuardPressedNow(character, &down));
    EXPECT_FALSE(GuardPressedNow(character, &held));
    EXPECT_TRUE(GuardHeld(character, &held));
    // Counter 50 overrides the button for the press and the hold alike.
    Status().requestCounters[50] = 1;
    EXPECT_FALSE(GuardPressedNow(character, &down) || GuardHeld(character, &held));
    Status().requestCounters[50] = 0;
    // Counter 20 with 28 or 29 is the guardable window; 20 alone the free one.
    EXPECT_FALSE(GuardPressedWhileGuardable(character, &down) || GuardPressedWhileFree(character, &down));
    EXPECT_FALSE(IsGuardActive(character));
    Status().requestCounters[20] = 1;
    EXPECT_TRUE(GuardPressedWhileFree(character, &down));
    EXPECT_FALSE(GuardPressedWhileGuardable(character, &down));
    Status().requestCounters[29] = 1;
    EXPECT_TRUE(GuardPressedWhileGuardable(character, &down));
    EXPECT_FALSE(GuardPressedWhileFree(character, &down));
    EXPECT_TRUE(IsGuardActive(character));
    // Status flag 76 answers yes to every one.
    Status().requestCounters[20] = Status().requestCounters[29] = 0;
    // Counter 50 is raised and no button is down, so each predicate would say no if the flag did
    // not decide first.
    Status().requestCounters[50] = 1;
    Status().SetStatusFlag(ChrStatusFlag::Falling, true);
    const ChrLogicalInput none = Input(0);
    EXPECT_TRUE(GuardPressedNow(character, &none) && GuardHeld(character, &none) &&
                GuardPressedWhileGuardable(character, &none) && GuardPressedWhileFree(character, &none) &&
                IsGuardActive(character));
}

}  // namespace PadPressGateTest
