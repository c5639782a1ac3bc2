// The character input records: the enemy input's bit tests and the pad's logical input.
#include <gtest/gtest.h>

#include "Title/Game/Character/Input/ChrInputTestSupport.h"
#include "Title/Source/Game/Character/Input/ChrInput.h"
#include "Title/Source/Game/Character/Input/ChrLogicalInput.h"

namespace ChrLogicalInputTest {

using ChrInputTestSupport::IdentityKeyMap;
using ChrInputTestSupport::PadBuilder;

TEST(ChrInputTest, EachTestReadsItsTriggeredBitOrItsHeldBit) {
    struct Case {
        const char* name;
        bool (ChrInput::*test)() const;
        zk_int32 triggered;
        zk_int32 held;  // -1: none
    };
    const Case cases[] = {{"A", &ChrInput::TestA, 0, 1},   {"B", &ChrInput::TestB, 1, 2},
                          {"C", &ChrInput::TestC, 2, 3},   {"D", &ChrInput::TestD, 3, 4},
                          {"E", &ChrInput::TestE, 6, -1},  {"F", &ChrInput::TestF, 7, -1},
                          {"G", &ChrInput::TestG, 8, -1},  {"H", &ChrInput::TestH, 9, -1},
                          {"I", &ChrInput::TestI, 18, 37}, {"J", &ChrInput::TestJ, 19, 38}};
    EnemyInput input;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input.Reset();
        EXPECT_FALSE((input.*c.test)());
        // The triggered bit alone answers, though the held bit is clear.
        input.SetTriggered(c.triggered, true);
        EXPECT_TRUE((input.*c.test)());
        input.Reset();
        // The held bit of the same number is not it.
        input.SetHeld(c.triggered, true);
        if (c.held != c.triggered + 1) EXPECT_FALSE((input.*c.test)());
        input.Reset();
        if (c.held >= 0) {
            input.SetHeld(c.held, true);
            EXPECT_TRUE((input.*c.test)());
        }
    }
    // Held bit 37 is bit 5 of word 1; triggered bit 18 bit 18 of word 2.
    input.Reset();
    input.SetHeld(37, true);
    input.SetTriggered(18, true);
    EXPECT_EQ(input.stateWords[1], 1u << 5);
    EXPECT_EQ(input.stateWords[2], 1u << 18);
}

TEST(ChrInputTest, TheEnemyInputResetsItsOwnFieldsAndHandsOutItsEntries) {
    EnemyInput input;
    input.SetControlFlag(1);
    input.SetHeld(4, true);
    input.direction = Vector4{1.0f, 2.0f, 3.0f, 0.0f};
    input.vectors[0] = Vector4{4.0f, 0.0f, 0.0f, 0.0f};
    input.vectors[1] = Vector4{5.0f, 0.0f, 0.0f, 0.0f};
    input.value = 6.0f;
    input.Reset();
    EXPECT_EQ(input.stateWords[0], 0u);
    EXPECT_EQ(input.direction.x, 0.0f);
    EXPECT_EQ(input.vectors[0].x, 0.0f);
    EXPECT_EQ(input.value, 0.0f);
    EXPECT_EQ(input.vectors[1].x, 5.0f) << "not the enemy's reset";
    EXPECT_EQ(input.controlFlag, 1) << "the control flag stays";
    EXPECT_EQ(input.GetMoveVector(0), &input.direction);
    const zk_float32* first = input.GetVectorAt(0);
    const zk_float32* second = input.GetVectorAt(1);
    EXPECT_EQ(reinterpret_cast<const zk_uint8*>(second) - reinterpret_cast<const zk_uint8*>(first), 8);
    // No entry of index 2: the zero vector, as the base answers.
    const zk_float32* none = input.GetVectorAt(2);
    EXPECT_EQ(none[0] + none[1] + none[2] + none[3], 0.0f);
    EXPECT_EQ(none, ChrInput().GetVectorAt(0));
}

class LogicalInputTest : public testing::Test {
protected:
    void Run(const PadBuilder& pad) {
        input.ClearFrame();
        input.Update(&pad.state, &keys);
    }
    ChrLogicalInput input;
    PadKeyAssignSet keys = IdentityKeyMap();
};

TEST_F(LogicalInputTest, ABlockedInputSetsNothingAndInputs0And1YieldTo2And3) {
    keys.buttons[5] = 40;
    input.filter.blockedInputs = zk_uint64{1} << 40;
    Run(PadBuilder().Press(40).Release(40));
    EXPECT_EQ(input.pressed | input.held | input.released, 0u);

    struct Case {
        zk_int32 pressed;
        zk_int32 alsoHeld;
        bool mapped;
    };
    const Case cases[] = {{0, 2, false}, {1, 3, false}, {0, 4, true}, {2, 3, true}, {4, 2, true}};
    keys = IdentityKeyMap();
    input.filter.blockedInputs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pressed << " with " << c.alsoHeld);
        Run(PadBuilder().Press(c.pressed).Hold(c.alsoHeld));
        EXPECT_EQ(input.IsPressed(c.pressed), c.mapped);
        EXPECT_EQ(input.IsHeld(c.pressed), c.mapped);
        EXPECT_TRUE(input.IsHeld(c.alsoHeld));
    }
    // Released inputs give released actions.
    Run(PadBuilder().Release(6));
    EXPECT_TRUE(input.IsReleased(6));
    EXPECT_FALSE(input.IsHeld(6));
}

TEST_F(LogicalInputTest, ActionsNineAndAbove24AreNeverMappedTheOthersAre) {
    PadBuilder all;
    for (zk_int32 i = 0; i < 32; ++i) all.Press(i);
    // Inputs 2 and 3 are held, so actions on inputs 0 and 1 would yield: bind them elsewhere.
    keys.buttons[0] = 40;
    keys.buttons[1] = 41;
    all.Press(40).Press(41);
    Run(all);
    zk_uint32 expected = 0;
    for (zk_int32 action : {0, 1, 2, 3, 10, 11, 12, 13, 4, 8, 5, 6, 7}) expected |= 1u << action;
    for (zk_int32 action = 14; action <= 24; ++action) expected |= 1u << action;
    EXPECT_EQ(input.pressed, expected);
    EXPECT_EQ(input.held, expected);
}

TEST_F(LogicalInputTest, KeyMapIndexesOutsideTheirRangesBindNothing) {
    // Bindings of 64 or more, or negative, would shift the mask out of range.
    keys.buttons[4] = 64;
    keys.buttons[5] = 1000;
    keys.buttons[6] = -1;
    keys.axes[0] = 8;
    keys.axes[1] = -7;
    PadBuilder pad;
    pad.state.buttons = pad.state.pressed = ~zk_uint64{0};
    for (zk_float32& value : pad.state.floats) value = 0.5f;
    Run(pad);
    EXPECT_FALSE(input.IsPressed(4) || input.IsPressed(5) || input.IsPressed(6));
    EXPECT_TRUE(input.IsPressed(7));
    // Digital right/left and forward/back cancel; the unbound analogs read 0.
    EXPECT_EQ(input.moveX, 0.0f);
    EXPECT_EQ(input.moveY, 0.0f);
    EXPECT_EQ(input.cameraX, 0.5f);
    // A blocked analog index reads 0.
    input.filter.blockedAnalogs = 1u << 2;
    Run(pad);
    EXPECT_EQ(input.cameraX, 0.0f);
    EXPECT_EQ(input.cameraY, 0.5f);
    // Without a pad state or a key map nothing changes.
    input.pressed = 0x10;
    input.Update(nullptr, &keys);
    input.Update(&pad.state, nullptr);
    EXPECT_EQ(input.pressed, 0x10u);
}

TEST_F(LogicalInputTest, DigitalMovementAddsTheUnscaledStickAndSlowWalkScalesTheKeys) {
    Run(PadBuilder().Hold(19).Hold(20).Analog(0, 0.25f));
    EXPECT_EQ(input.moveX, 0.25f) << "left and right together";
    Run(PadBuilder().Hold(17).Hold(21).Analog(1, 0.125f));
    EXPECT_FLOAT_EQ(input.moveY, 0.3f + 0.125f);
    Run(PadBuilder().Hold(18).Analog(1, 0.5f));
    EXPECT_FLOAT_EQ(input.moveY, -0.5f);
    // Toggle A walks slowly too.
    Run(PadBuilder().Press(22));
    Run(PadBuilder().Hold(20));
    EXPECT_FLOAT_EQ(input.moveX, 0.3f);
    Run(PadBuilder().Analog(2, -0.75f).Analog(3, 0.5f));
    EXPECT_EQ(input.cameraX, -0.75f);
    EXPECT_EQ(input.cameraY, 0.5f);
}

TEST_F(LogicalInputTest, TheTogglesLatchAndExcludeEachOther) {
    Run(PadBuilder().Press(22));
    EXPECT_EQ(input.toggleA, 1);
    Run(PadBuilder().Hold(22));
    EXPECT_EQ(input.toggleA, 1) << "held only";
    Run(PadBuilder().Press(22));
    EXPECT_EQ(input.toggleA, 0);
    Run(PadBuilder().Press(22));
    Run(PadBuilder().Press(23));
    EXPECT_EQ(input.toggleA, 0);
    EXPECT_EQ(input.toggleB, 1);
    // Both in one frame: A is taken first (on, B off), then B (on, A off).
    Run(PadBuilder().Press(22).Press(23));
    EXPECT_EQ(input.toggleA, 0);
    EXPECT_EQ(input.toggleB, 1);
    // The frame clear keeps the toggles.
    input.ClearFrame();
    EXPECT_EQ(input.toggleB, 1);
}

TEST_F(LogicalInputTest, TheMouseRemembersAFullDeflectionWhileItKeepsMoving) {
    Run(PadBuilder().Mouse(150, 0).Analog(2, 0.25f));
    EXPECT_EQ(input.cameraX, 1.0f);
    Run(PadBuilder().Mouse(30, 0).Analog(2, 0.25f));
    EXPECT_EQ(input.cameraX, 1.0f);
    Run(PadBuilder().Mouse(20, 0).Analog(2, 0.25f));
    EXPECT_EQ(input.cameraX, 0.25f);
    EXPECT_EQ(input.mouseMemoryX, 0.0f);
    // Against the memory's direction the memory goes.
    Run(PadBuilder().Mouse(-150, 0));
    Run(PadBuilder().Mouse(30, 0));
    EXPECT_EQ(input.cameraX, 0.0f);
    EXPECT_EQ(input.mouseMemoryX, 0.0f);
    // Y is inverted: down looks up.
    Run(PadBuilder().Mouse(0, 150));
    EXPECT_EQ(input.cameraY, -1.0f);
    Run(PadBuilder().Mouse(0, 26));
    EXPECT_EQ(input.cameraY, -1.0f);
    Run(PadBuilder().Mouse(0, -101));
    EXPECT_EQ(input.cameraY, 1.0f);
    // The frame clear keeps the memories; a mouse-look block drops them.
    input.ClearFrame();
    EXPECT_EQ(input.mouseMemoryY, 1.0f);
    input.filter.SetEntry(7, true);
    Run(PadBuilder().Mouse(0, -150).Analog(3, 0.5f));
    EXPECT_EQ(input.mouseMemoryY, 0.0f);
    EXPECT_EQ(input.cameraY, 0.5f);
}

}  // namespace ChrLogicalInputTest
