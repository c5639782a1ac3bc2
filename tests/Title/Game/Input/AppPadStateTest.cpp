// Pad states: the pad's mapped bits and sticks, edges and repeats, keyboard play, mouse clicks
// turned into actions, rumble, and the manager's index mapping and merge.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "Title/Source/Game/Input/AppPadState.h"

namespace {

// Runs AppPadManager and its pad states without any device. A test fills the fake source with pad
// bits, stick readings, a keyboard word and bindings, calls Build to hand the bindings over, and
// then steps the manager and reads the states. Mouse events go to the manager directly and take
// effect at the next step. Actions are bit numbers in 64-bit words, and as they go beyond 31 the
// one is widened before it is shifted.
constexpr zk_uint64 Bit(int n) { return zk_uint64(1) << n; }

// Plays the devices and records what the manager sends back. Pads 0 and 1 are attached at the
// start, 2 and 3 are not.
class FakeSource : public PadStateSource {
public:
    bool UpdatePad(zk_int32 pad, zk_float32, PadReading& reading, bool& connected) override {
        connected = present[pad];
        // An absent pad leaves the reading untouched and reports failure.
        if (!present[pad]) return false;
        reading = pads[pad];
        return true;
    }
    zk_uint64 UpdateKeyboard(zk_float32) override { return keyboard; }
    void SetRumble(zk_int32 pad, zk_uint16 left, zk_uint16 right) override { rumble.push_back({pad, left, right}); }
    // A stop is logged as -1, -1. Real strengths are unsigned 16-bit values, so the two cannot be
    // confused.
    void StopRumble(zk_int32 pad) override { rumble.push_back({pad, -1, -1}); }
    bool IsButtonSwap() override { return swap; }
    zk_int32 GetMode() override { return 1; }
    const KeyConfigEntry* GetKeyConfigEntries() override { return entries.data(); }
    zk_int32 GetKeyConfigCount() override { return static_cast<zk_int32>(entries.size()); }
    void Rebind(const KeyConfigEntry* list, zk_int32 count) override { entries.assign(list, list + count); }

    struct Rumble {
        zk_int32 pad, left, right;
        bool operator==(const Rumble&) const = default;
    };
    PadReading pads[4];
    bool present[4] = {true, true, false, false};
    zk_uint64 keyboard = 0;
    bool swap = false;
    std::vector<KeyConfigEntry> entries;
    std::vector<Rumble> rumble;
};

class PadStates : public ::testing::Test {
protected:
    void SetUp() override { ZKKR::SetClock(&clock); }
    void TearDown() override { ZKKR::SetClock(nullptr); }
    // Passes the entries as they are now, so a test fills source.entries before calling this.
    void Build() { manager.Build(source.entries.data(), static_cast<zk_int32>(source.entries.size())); }
    void Step(bool keyboardPlay = false) {
        manager.Update(1.0f / 60.0f, keyboardPlay);
        // The clock moves after the update, so an event sent between two steps carries the same
        // time as the update that follows it.
        clock.AdvanceMilliseconds(16);
    }
    const AppPadState& State0() const { return manager.GetState(0); }

    ZKKR::ZKManualClock clock;
    FakeSource source;
    // Declared after the source it points to, so it is destroyed first.
    AppPadManager manager{&source};
};

TEST(PadStickDeadZone, RescalesBeyondTheDeadZone) {
    // The dead zone is 0.36 and the rest is stretched to the full range: (0.68 - 0.36) / (1 -
    // 0.36) = 0.5, with the sign kept.
    for (auto [in, out] : std::vector<std::pair<float, float>>{{0.36f, 0.0f}, {1.0f, 1.0f}, {-0.68f, -0.5f}, {0.0f, 0.0f},
                                                                {-0.2f, 0.0f}, {0.68f, 0.5f}})
        EXPECT_NEAR(AppPadState::DeadZone(in), out, 1e-6f) << in;
}

TEST_F(PadStates, HeldActionRepeatsOnThePressThenSixteenUpdatesLaterThenEverySecond) {
    Build();
    source.pads[0].bits = Bit(12);
    std::vector<int> repeats;
    for (int frame = 0; frame < 24; ++frame) {
        Step();
        if (State0().IsRepeat(12)) repeats.push_back(frame);
        // The press edge belongs to the first update alone, while the repeat flag comes back at
        // intervals.
        EXPECT_EQ(State0().IsPressed(12), frame == 0);
    }
    EXPECT_EQ(repeats, (std::vector<int>{0, 16, 18, 20, 22}));
    source.pads[0].bits = 0;
    Step();
    EXPECT_TRUE(State0().IsReleased(12));
    EXPECT_FALSE(State0().IsRepeat(12));
}

// The menus' input reset drops the frame's edges and buffered clicks, but a button still held is
// not pressed again by the next update, and its release still shows.
TEST_F(PadStates, TheInputResetDropsEdgesWithoutPressingAHeldButtonAgain) {
    Build();
    source.pads[0].bits = Bit(12);
    Step();
    ASSERT_TRUE(State0().IsPressed(12));
    manager.ResetInputState();
    EXPECT_FALSE(State0().IsPressed(12));
    EXPECT_FALSE(State0().IsRepeat(12));
    EXPECT_EQ(State0().clickPressed, 0u);
    EXPECT_TRUE(State0().IsDown(12));
    Step();
    EXPECT_FALSE(State0().IsPressed(12));
    source.pads[0].bits = 0;
    Step();
    EXPECT_TRUE(State0().IsReleased(12));
}

TEST_F(PadStates, MirrorBitsSwapAndSticks) {
    Build();
    source.pads[0].bits = Bit(0) | Bit(1) | Bit(2) | Bit(3) | Bit(6) | Bit(7) | Bit(14) | Bit(15);
    Step();
    // The eight source bits are not consecutive, but their mirrors fill 33 to 40 without a gap.
    for (int i = 33; i <= 40; ++i) EXPECT_TRUE(State0().IsDown(i)) << i;
    source.pads[0].bits = Bit(14);
    Step();
    // Compares the whole word: bit 14 stays set beside its mirror 39, and nothing else is added.
    EXPECT_EQ(State0().buttons, Bit(14) | Bit(39));

    // Pad button A drives virtual 12 and 16; with the swap flag 16 reads as 17.
    source.pads[0].bits = Bit(12) | Bit(16);
    source.swap = true;
    Step();
    EXPECT_EQ(State0().buttons, Bit(12) | Bit(17));

    source.pads[0].analog[0] = -0.68f;
    // 0.25 lies inside the stick dead zone and still arrives unchanged, so this value bypasses it.
    // Note the change of index from 4 to 6.
    source.pads[0].analog[4] = 0.25f;
    Step();
    EXPECT_NEAR(State0().floats[0], -0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(State0().floats[6], 0.25f);
}

TEST_F(PadStates, KeyboardPlayCountsEveryEntryOfAHeldActionAndHonoursModifiers) {
    // Each entry is action, key, modifier. Action 18 is bound to two keys, and action 26 needs
    // modifier 42, which is Shift.
    source.entries = {{18, 70, 0}, {18, 157, 0}, {26, 83, 42}};
    Build();
    source.keyboard = Bit(18);
    Step(true);
    EXPECT_TRUE(State0().IsDown(18));
    // Each of the two entries for the held action adds 1.0, and the sum is not limited to 1.
    EXPECT_FLOAT_EQ(State0().floats[1], 2.0f);
    EXPECT_FALSE(manager.GetState(1).IsDown(18)) << "keyboard play feeds state 0 only";

    source.keyboard = Bit(26);
    Step(true);
    EXPECT_FALSE(State0().IsDown(26)) << "Shift is not held";
    // Modifiers arrive in the same keyboard word as the actions, Shift as bit 42.
    source.keyboard = Bit(26) | Bit(42);
    Step(true);
    EXPECT_TRUE(State0().IsDown(26));
    Step(false);
    EXPECT_FALSE(State0().IsDown(26)) << "keyboard play off";
}

TEST_F(PadStates, MouseClicksBecomeActionsOnlyWithKeyboardPlay) {
    // Key 0 is the left button's single click, 11 its double click and 7 the wheel towards the
    // user.
    source.entries = {{30, 0, 0}, {31, 11, 0}, {32, 7, 0}};
    Build();
    const AppMouseEvent down{0, 0, 0, 0, 0}, up{1, 0, 0, 0, 0};
    // One click takes two steps, 32 ms on the clock, so a press right after it falls well within
    // 0.2 s.
    auto click = [&](bool keyboardPlay) {
        manager.OnMouseEvent(down);
        Step(keyboardPlay);
        manager.OnMouseEvent(up);
        Step(keyboardPlay);
    };
    // Off: nothing, however long.
    click(false);
    for (int i = 0; i < 20; ++i) Step(false);
    EXPECT_EQ(State0().clickButtons & (Bit(30) | Bit(31)), 0u);

    // Two presses within 0.2 s: the double-click action on the second press, never the single.
    bool single = false, twice = false;
    click(true);
    manager.OnMouseEvent(down);
    Step(true);
    twice = State0().clickPressed & Bit(31);
    // The button is kept down for another 480 ms, long enough for a delayed single click to show
    // up if the double click had not cancelled it.
    for (int i = 0; i < 30; ++i) {
        Step(true);
        single = single || (State0().clickButtons & Bit(30));
    }
    EXPECT_TRUE(twice);
    EXPECT_FALSE(single);
    manager.OnMouseEvent(up);
    Step(true);
    EXPECT_FALSE(State0().clickButtons & Bit(31)) << "held only while the button is down";

    // One press: the single click once 0.2 s have passed since it.
    manager.ResetClickState();
    click(true);
    int at = -1;
    for (int i = 0; i < 30 && at < 0; ++i) {
        Step(true);
        if (State0().clickPressed & Bit(30)) at = i;
    }
    // The click leaves the clock 32 ms after its press, and pass i updates at 32 + 16 * i ms. 200
    // ms are thus exceeded at i = 11 (208 ms), and the bounds leave a little room around that. If
    // the action never comes, at stays -1 and fails here.
    EXPECT_GE(at, 8);
    EXPECT_LE(at, 12);
    EXPECT_EQ(State0().buttons & Bit(30), 0u) << "clicks live in the words with clicks only";

    // The wheel towards the user, for one update.
    manager.OnMouseEvent(AppMouseEvent{10, 0, 0, 0, 1});
    Step(true);
    EXPECT_TRUE(State0().clickButtons & Bit(32));
    Step(true);
    EXPECT_FALSE(State0().clickButtons & Bit(32));
}

TEST_F(PadStates, MouseTableColumnsFallBackOnlyWhereTheyHoldZero) {
    AppPadState state;
    // Modifiers 43, 42 and 44 select columns 1, 2 and 3, and no modifier selects column 0. Key 12
    // lands in row 4.
    const KeyConfigEntry entries[] = {{30, 0, 0}, {0, 0, 42}, {31, 1, 43}, {33, 12, 44}};
    state.BuildMouseActions(entries, 4);
    EXPECT_EQ(state.GetMouseAction(0, 0), 30);
    EXPECT_EQ(state.GetMouseAction(0, 2), 30) << "Shift bound to action 0 reads as column 0";
    // Nothing is bound in this column, so it holds kNoAction rather than zero and does not fall
    // back to column 0.
    EXPECT_EQ(state.GetMouseAction(0, 1), AppPadState::kNoAction);
    EXPECT_EQ(state.GetMouseAction(1, 1), 31);
    EXPECT_EQ(state.GetMouseAction(4, 3), 33);
    EXPECT_EQ(state.GetMouseAction(6, 0), AppPadState::kNoAction);
}

TEST_F(PadStates, RumbleIsSentOnceThenStopped) {
    Build();
    manager.AddRumble(0, 0.5f, 0.5f);
    Step();
    manager.AddRumble(1, 3.0f, 1.0f);
    manager.SetRumbleEnabled(-1, false);  // the merged state: not a pad of its own
    Step();
    // Each step makes one call per attached pad, and a rumble lasts for a single step. The second
    // motor gets half the strength, rounded down: 32639 gives 16319 and 65535 gives 32767. The
    // request of 3.0 ends at the 16-bit maximum.
    EXPECT_EQ(source.rumble, (std::vector<FakeSource::Rumble>{{0, 32639, 16319}, {1, -1, -1}, {0, -1, -1}, {1, 65535, 32767}}));
    manager.Teardown();
}

TEST_F(PadStates, IndexMappingAndMerge) {
    Build();
    // Indices 3 and 4 are aliases that lead to the same objects as 0 and 1, and -1 leads to the
    // merged state at index 2.
    EXPECT_EQ(&manager.GetState(3), &manager.GetState(0));
    EXPECT_EQ(&manager.GetState(4), &manager.GetState(1));
    EXPECT_EQ(manager.StateIndexOf(-1), 2);
    EXPECT_EQ(manager.StateIndexOf(5), -1);
    EXPECT_EQ(manager.GetState(5).padIndex, -1);

    source.pads[0].bits = Bit(4);
    source.pads[0].analog[1] = -1.0f;
    source.pads[1].bits = Bit(5);
    source.pads[1].analog[1] = 0.68f;
    Step();
    EXPECT_EQ(manager.GetState(-1).buttons, Bit(4) | Bit(5));
    // Pad 1's 0.68 becomes 0.5 after the dead zone. The merged axis is pad 0's full tilt, not the
    // sum of -0.5.
    EXPECT_FLOAT_EQ(manager.GetState(-1).floats[1], -1.0f);
    EXPECT_TRUE(manager.GetState(-1).connected);

    manager.SetAssignment(4, 1);
    EXPECT_EQ(manager.StateIndexOf(3), -1) << "one set: the other is unset";
    source.present[1] = false;
    Step();
    // Pad 0 is still attached and holds bit 4, but it has no assignment any more, so the merge
    // leaves it out.
    EXPECT_EQ(manager.GetState(-1).buttons, 0u);
    EXPECT_FALSE(manager.GetState(-1).connected);
    EXPECT_FALSE(manager.GetState(1).connected);

    // Takes effect without an update: from here on even index 0 returns the empty state.
    manager.SetInputOff(true);
    EXPECT_EQ(manager.GetState(0).padIndex, -1);
}

}  // namespace
