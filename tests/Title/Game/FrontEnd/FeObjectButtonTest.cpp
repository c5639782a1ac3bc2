// The button items: what a press does by flag (nothing, latch, the press animations, the linked
// group with its sound), clicks and hit tests, the focus animations and the latch, the link
// animation's hand-over, blinking, the slot-entry button's live getters and the runtime classes.
#include <gtest/gtest.h>

#include <vector>

#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/InGame/FeObjectWriteWordSelectButton.h"
#include "Title/Source/Game/FrontEnd/FeGroupBase.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/FeWarehouseBase.h"
#include "Title/Source/Game/FrontEnd/FrontEndModule.h"

namespace FeObjectButtonTest {

using FeMenuTest::Input;
using FeMenuTest::kFrame;
using FeMenuTest::Press;
using FeMenuTest::RecordingObject;
using Labels = std::vector<zk_uint32>;

class OpenCounter : public FeGroupBase {
public:
    void OnOpen() override { ++opens; }
    zk_int32 opens = 0;
};

struct Fixture {
    explicit Fixture(zk_uint32 flags, bool withGroup = true)
        : button(1, 0, 0, withGroup ? &group : nullptr, &main, &link, &focus, &hit) {
        button.SetButtonFlags(flags);
        hit.rect[2] = 10.0f;
        hit.rect[3] = 10.0f;
        // Created (hidden), then focused: later updates are the focused state's.
        button.Update(kFrame, FeMenuInput());
        button.SetState(FeObjectBase::kStateFocused);
        button.Update(kFrame, FeMenuInput());
        main.plays.clear();
        focus.plays.clear();
        link.plays.clear();
    }
    OpenCounter group;
    RecordingObject main;
    RecordingObject link;
    RecordingObject focus;
    RecordingObject hit;
    FeObjectButtonEx button;
};

TEST(FeObjectButtonTest, APressActsByTheButtonFlags) {
    struct Case {
        zk_uint32 flags;
        bool latched;
        Labels focusLabels;
        std::vector<zk_int32> sounds;  // also: the linked group opened when not empty
    };
    const Case cases[] = {
        {0x40 | 0x1, false, {}, {}},                  // never presses
        {0x1, true, {126}, {2}},                      // latch
        {0x400, false, {126}, {2}},                   // 126 without the latch
        {0x0, false, {108}, {2}},                     // the press animation
        {0x80 | 0x200, false, {}, {100000008}},       // no focus animation; the other sound
        {0x100, false, {108}, {}},                    // opens silently
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        FeMenuTest::SoundLog sounds;
        Fixture f(c.flags);
        f.button.Update(kFrame, Press(0x100));
        EXPECT_EQ(f.button.IsLatched(), c.latched);
        EXPECT_EQ(f.focus.Labels(), c.focusLabels);
        EXPECT_EQ(sounds.Take(), c.sounds);
        EXPECT_EQ(f.group.opens, (c.flags & 0x40) ? 0 : 1);
    }
    // Without a linked group: no sound.
    FeMenuTest::SoundLog sounds;
    Fixture alone(0x0, false);
    alone.button.Update(kFrame, Press(0x100));
    EXPECT_EQ(alone.focus.Labels(), Labels({108}));
    EXPECT_TRUE(sounds.Take().empty());
}

TEST(FeObjectButtonTest, AClickPressesOnlyOnTheHitObjectOfAShownEnabledButton) {
    Fixture f(0x0);
    f.button.Update(kFrame, Input(0x2000, 0x2000, 0x2000, 20.0f, 5.0f));  // outside
    f.button.Update(kFrame, Input(0, 0x2000, 0x2000, 5.0f, 5.0f));        // not a fresh click
    EXPECT_EQ(f.group.opens, 0);
    f.button.Update(kFrame, Input(0x2000, 0x2000, 0x2000, 5.0f, 5.0f));
    EXPECT_EQ(f.group.opens, 1);
    EXPECT_TRUE(f.button.HitTest(5.0f, 5.0f));
    f.main.hidden = true;  // a hidden main object blocks hits
    EXPECT_FALSE(f.button.HitTest(5.0f, 5.0f));
    f.main.hidden = false;
    f.button.SetEnabled(false);
    EXPECT_FALSE(f.button.HitTest(5.0f, 5.0f));
    // Without a hit object the focus object is hit-tested.
    FeObjectButtonEx bare(1, 0, 0, nullptr, &f.main, nullptr, &f.focus, nullptr);
    f.focus.rect[2] = 4.0f;
    f.focus.rect[3] = 4.0f;
    EXPECT_EQ(bare.FindHitObject(), &f.focus);
    EXPECT_TRUE(bare.HitTest(1.0f, 1.0f));
    EXPECT_FALSE(bare.HitTest(5.0f, 5.0f));
}

TEST(FeObjectButtonTest, FocusAnimationsAndTheLatchHoldingBackTheLeave) {
    FeMenuTest::SoundLog sounds;
    Fixture f(0x1 | 0x2 | 0x8 | 0x10);
    f.button.SetState(FeObjectBase::kStateNormal);
    f.button.Update(kFrame, FeMenuInput());
    EXPECT_EQ(f.focus.Labels(), Labels({107}));
    EXPECT_TRUE(f.link.hidden);
    f.focus.plays.clear();
    f.button.SetState(FeObjectBase::kStateFocused);
    f.button.Update(kFrame, FeMenuInput());
    EXPECT_EQ(f.focus.Labels(), Labels({105}));
    EXPECT_EQ(f.link.Labels(), Labels({102}));
    EXPECT_FALSE(f.link.hidden);
    // Latched by a press: leaving plays no 107 until the latch is reset.
    f.button.Update(kFrame, Press(0x100));
    f.focus.plays.clear();
    f.button.SetState(FeObjectBase::kStateNormal);
    f.button.Update(kFrame, FeMenuInput());
    EXPECT_TRUE(f.focus.Labels().empty());
    f.button.ResetLatch();
    EXPECT_FALSE(f.button.IsLatched());
    EXPECT_EQ(f.focus.Labels(), Labels({107}));
    // Tick keeps the previous latch one update behind.
    EXPECT_TRUE(f.button.WasLatched());
    f.button.Update(kFrame, FeMenuInput());
    EXPECT_FALSE(f.button.WasLatched());
}

TEST(FeObjectButtonTest, TheLinkAnimationTurnsAnOpeningIntoAReturnAtTheSameShareLeft) {
    Fixture f(0x4);
    f.link.lengths = {{133, 20.0f}, {104, 10.0f}};
    f.link.currentLabel = 133;
    f.link.frame = 5.0f;  // 15 of 20 frames left: 7.5 of the return's 10
    f.button.Update(kFrame, Press(0x100));
    ASSERT_EQ(f.link.plays.size(), 1u);
    EXPECT_EQ(f.link.plays[0].label, 104u);
    EXPECT_FLOAT_EQ(f.link.plays[0].offset, 7.5f);
    // Not opening: 101 from its start.
    f.button.SetState(FeObjectBase::kStateNormal);
    f.button.Update(kFrame, FeMenuInput());
    EXPECT_EQ(f.link.plays.back().label, 101u);
    EXPECT_EQ(f.link.plays.back().offset, 0.0f);
    // An opening of no length is a broken layout: the return starts at its start.
    f.link.lengths[133] = 0.0f;
    f.link.currentLabel = 133;
    f.button.SetState(FeObjectBase::kStateFocused);
    f.button.Update(kFrame, FeMenuInput());
    f.button.Update(kFrame, Press(0x100));
    EXPECT_EQ(f.link.plays.back().label, 104u);
    EXPECT_EQ(f.link.plays.back().offset, 0.0f);
}

TEST(FeObjectButtonTest, ABlinkingButtonShowsForTheFirstHalfOfEachPeriod) {
    Fixture f(0x80000000u, false);
    struct Step {
        zk_float32 dt;
        bool shown;
    };
    // Timer: 0.26, 0.266, 0.267 (past 4/15 s), 0.533, 0.534 (past 8/15 s: wraps, unchanged), 0.0107.
    const Step steps[] = {{0.26f, true}, {0.006f, true}, {0.001f, false}, {0.266f, false},
                          {0.001f, false}, {0.01f, true}};
    for (const Step& step : steps) {
        f.button.Update(step.dt, FeMenuInput());
        EXPECT_EQ(!f.main.hidden, step.shown) << f.button.GetBlinkTimer();
        EXPECT_EQ(!f.focus.hidden, step.shown);
        EXPECT_EQ(!f.link.hidden, step.shown);
    }
}

TEST(FeObjectButtonTest, ASlotButtonReadsItsEntryLive) {
    RecordingObject objects[6];
    FeSlotEntry entry;
    for (zk_int32 i = 0; i < 6; ++i) entry.references[i] = &objects[i];
    FeObjectButton button(3, 1, 2, nullptr, &entry);
    EXPECT_EQ(button.GetMainObject(), &objects[0]);
    EXPECT_EQ(button.GetFocusObject(), &objects[1]);
    EXPECT_EQ(button.GetLinkObject(), &objects[2]);
    EXPECT_EQ(button.GetValue(), &objects[3]);
    EXPECT_EQ(button.GetHitObject(), &objects[5]);
    RecordingObject later;
    entry.references[0] = &later;  // main was taken at construction
    entry.references[1] = &later;
    entry.references[5] = nullptr;
    EXPECT_EQ(button.GetMainObject(), &objects[0]);
    EXPECT_EQ(button.GetFocusObject(), &later);
    EXPECT_EQ(button.FindHitObject(), &later);
    FeObjectButton empty(0, 0, 0, nullptr, nullptr);
    EXPECT_EQ(empty.FindHitObject(), nullptr);
    EXPECT_FALSE(empty.HitTest(0.0f, 0.0f));
}

TEST(FeObjectButtonTest, TheRuntimeClassesAnswerTheirNamesAndBases) {
    RegisterTitleFrontEndModule();
    RegisterTitleFrontEndModule();
    ZKRF::ZKRuntimeClass* base = ZKRF::GetRuntimeClassOf<FeObjectBase>();
    ZKRF::ZKRuntimeClass* ex = ZKRF::GetRuntimeClassOf<FeObjectButtonEx>();
    ZKRF::ZKRuntimeClass* button = ZKRF::GetRuntimeClassOf<FeObjectButton>();
    EXPECT_STREQ(base->GetName(), "FeObjectBase");
    EXPECT_STREQ(ex->GetName(), "FeObjectButtonEx");
    EXPECT_STREQ(button->GetName(), "FeObjectButton");
    EXPECT_EQ(base->GetBaseClass(), nullptr);
    EXPECT_EQ(ex->GetBaseClass(), base);
    EXPECT_EQ(button->GetBaseClass(), ex);
    ZKRF::ZKRuntimeClass* wordCell = ZKRF::GetRuntimeClassOf<FeObjectWriteWordSelectButton>();
    EXPECT_STREQ(wordCell->GetName(), "FeObjectWriteWordSelectButton");
    EXPECT_EQ(wordCell->GetBaseClass(), button);
    EXPECT_NE(ex->GetTypeKey(), ex->GetPointerTypeKey());
    FeSlotEntry entry;
    FeObjectButton slotButton(0, 0, 0, nullptr, &entry);
    FeObjectButtonEx plain(0, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr);
    const FeObjectBase& asBase = slotButton;
    EXPECT_EQ(asBase.GetRuntimeClass(), button);
    EXPECT_EQ(static_cast<const FeObjectBase&>(plain).GetRuntimeClass(), ex);
    EXPECT_TRUE(ZKRF::IsInChain(button, base));
}

}  // namespace FeObjectButtonTest
