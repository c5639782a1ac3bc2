// The number dialog: the count's steps and wraps by button, wheel and the window's arrows, the
// clamp, the answers by button and click, and the NPC trade dialog's decided count.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Title/Game/FrontEnd/support/FeCommonOperatorFake.h"
#include "Title/Game/FrontEnd/support/FeCommonWindowFakes.h"
#include "Title/Game/FrontEnd/support/FeMenuTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeGroupItemNumSelectDialog.h"

namespace FeGroupItemNumSelectDialogTest {

using FeMenuTest::kFrame;

class Counter : public FeGroupItemNumSelectDialog {
public:
    using FeGroupItemNumSelectDialog::FeGroupItemNumSelectDialog;
    zk_int32 GetMaxCount() override { return maximum; }
    const zk_wchar* GetFirstText() override { return u"Buy"; }
    void OnCountCancelled() override { answers.push_back(0); }
    void OnCountDecided(zk_int32 count) override { answers.push_back(count); }
    zk_int32 maximum = 5;
    std::vector<zk_int32> answers;  // decided counts, 0 for a cancel
};

class Parent : public FeGroupBase {
public:
    void OnOpen() override { ++opens; }
    zk_int32 opens = 0;
};

struct Fixture {
    FeMenuTest::SoundLog sounds;
    FeMenuTest::RecordingNumberWindow window;
    FeCommonTest::ManagerWithCommon front;
    FeManager& manager = front.manager;
    Parent parent;
    Counter dialog{&manager};
    explicit Fixture(zk_int32 maximum = 5) {
        front.Common()->numSelectScene = &window;
        dialog.maximum = maximum;
        dialog.SetParent(&parent);
        dialog.SetFlags(FeGroupBase::kFlagShowParent);
        dialog.SetPlacement(1, 30.0f, 40.0f);
        dialog.Open();
        Step({});
    }
    // Brings the count to n from 1 (n ≥ 1) and forgets the sounds.
    void CountTo(zk_int32 n) {
        dialog.Increase(n - 1, false);
        sounds.Take();
    }
    void Step(const FeMenuInput& input) { dialog.Update(kFrame, input); }
    static FeMenuInput Input(zk_uint32 pressed, zk_uint32 repeat, zk_uint32 held = 0) {
        FeMenuInput input;
        input.pressed = pressed;
        input.repeat = repeat;
        input.held = held;
        return input;
    }
};

TEST(FeGroupItemNumSelectDialog, OpeningShowsOneOfTheMaximumAtThePlacement) {
    Fixture f(7);
    EXPECT_EQ(f.dialog.GetCount(), 1);
    EXPECT_EQ(f.window.layoutVariant, 1);
    EXPECT_EQ(f.window.position[0], 30.0f);
    EXPECT_EQ(f.window.position[1], 40.0f);
    EXPECT_EQ(f.window.firstText, u"Buy");
    EXPECT_EQ(f.window.secondText, u"<none>");
    EXPECT_EQ(f.window.count, 1);
    EXPECT_EQ(f.window.shownMaximum, 7);
    EXPECT_EQ(f.window.calls, (std::vector<std::string>{"Place", "Open"}));
    EXPECT_TRUE(f.dialog.IsBusy());
}

TEST(FeGroupItemNumSelectDialog, StepsWrapOnlyOnAFreshPressAndClampToTheRange) {
    using namespace FeInputBit;
    struct Case {
        const char* name;
        zk_int32 maximum, start;
        zk_uint32 pressed, repeat, held;
        zk_int32 count;
        bool sound;
    };
    const Case cases[] = {
        {"held up at the maximum", 5, 5, 0, kUp, kUp, 5, false},
        {"fresh up at the maximum wraps", 5, 5, kUp, kUp, kUp, 1, true},
        {"up", 5, 2, 0, kUp, kUp, 3, true},
        {"held down at 1", 5, 1, 0, kDown, kDown, 1, false},
        {"fresh down at 1 wraps", 5, 1, kDown, kDown, kDown, 5, true},
        {"left adds 10, clamped", 5, 3, kLeft, kLeft, kLeft, 5, true},
        {"right takes 10, clamped", 5, 3, kRight, kRight, kRight, 1, true},
        {"wheel 0x100000 wraps up", 5, 5, 0, 0, kWheelUp, 1, true},
        {"wheel 0x200000 goes down", 5, 3, 0, 0, kWheelDown, 2, true},
        {"maximum 1: fresh up wraps to 1", 1, 1, kUp, kUp, kUp, 1, true},
        {"maximum 1: held up does nothing", 1, 1, 0, kUp, kUp, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.maximum);
        f.CountTo(c.start);
        f.window.values.clear();
        f.Step(Fixture::Input(c.pressed, c.repeat, c.held));
        EXPECT_EQ(f.dialog.GetCount(), c.count);
        EXPECT_EQ(f.sounds.Take(), c.sound ? std::vector<zk_int32>{4} : std::vector<zk_int32>{});
        // Every step shows the count, even one that changed nothing.
        EXPECT_EQ(f.window.values, std::vector<zk_int32>{c.count});
        EXPECT_TRUE(f.dialog.IsActiveNext());
    }
}

TEST(FeGroupItemNumSelectDialog, TheWindowsArrowsStepAndClicksAnswer) {
    using namespace FeInputBit;
    const std::vector<zk_uint32> upArrow = {80060007, 80060006, 80060004};
    const std::vector<zk_uint32> downArrow = {80060007, 80060006, 80060003};
    const std::vector<zk_uint32> ok = {80060007, 99992544, 99992544, 99992544};

    Fixture f;
    f.CountTo(3);
    f.window.underPointer = {upArrow};
    f.Step(Fixture::Input(0, kPointerButton1));  // held on the arrow: repeats step
    EXPECT_EQ(f.dialog.GetCount(), 4);
    f.window.underPointer = {downArrow};
    f.Step(Fixture::Input(kPointerButton1, kPointerButton1));
    EXPECT_EQ(f.dialog.GetCount(), 3);
    // A fresh click on the body that is not on OK does nothing more.
    EXPECT_TRUE(f.dialog.answers.empty());
    EXPECT_TRUE(f.dialog.IsActiveNext());

    f.window.underPointer = {ok};
    const zk_int32 opens = f.parent.opens;
    f.sounds.Take();
    f.Step(Fixture::Input(kPointerButton1 | kDecide, kPointerButton1));
    EXPECT_EQ(f.dialog.answers, std::vector<zk_int32>{3});  // one answer, though decide came too
    EXPECT_EQ(f.sounds.Take(), std::vector<zk_int32>{2});
    EXPECT_TRUE(f.window.closed);
    EXPECT_EQ(f.parent.opens, opens + 1);

    Fixture outside;
    outside.window.underPointer = {};
    outside.Step(Fixture::Input(kPointerButton1, kPointerButton1));
    EXPECT_EQ(outside.dialog.answers, std::vector<zk_int32>{0});
    EXPECT_EQ(outside.sounds.Take(), std::vector<zk_int32>{3});
    EXPECT_FALSE(outside.dialog.IsActiveNext());
}

TEST(FeGroupItemNumSelectDialog, DecideAndCancelButtonsAnswerAndCloseTheWindow) {
    {
        Fixture decide;
        decide.CountTo(4);
        decide.Step(Fixture::Input(FeInputBit::kDecide, FeInputBit::kDecide));
        EXPECT_EQ(decide.dialog.answers, std::vector<zk_int32>{4});
        EXPECT_EQ(decide.sounds.Take(), std::vector<zk_int32>{2});
        EXPECT_EQ(decide.window.calls.back(), "Close");
    }

    {
        Fixture cancel;
        cancel.Step(Fixture::Input(FeInputBit::kCancel, FeInputBit::kCancel));
        EXPECT_EQ(cancel.dialog.answers, std::vector<zk_int32>{0});
        EXPECT_EQ(cancel.sounds.Take(), std::vector<zk_int32>{3});
        EXPECT_TRUE(cancel.window.closed);
    }

    // Destroyed while its window shows, the dialog closes it.
    FeMenuTest::RecordingNumberWindow window;
    FeCommonTest::ManagerWithCommon front;
    FeManager& manager = front.manager;
    front.Common()->numSelectScene = &window;
    {
        Counter dialog(&manager);
        dialog.Open();
        EXPECT_FALSE(window.closed);
    }
    EXPECT_TRUE(window.closed);
}

TEST(FeGroupNpcMenuNumSelect, PrepareDecidesSmallMaximaAndTheAnswerIsKept) {
    struct Case {
        zk_int32 maximum, decided;
    };
    for (const Case& c : {Case{1, 1}, Case{0, 0}, Case{5, 0}}) {
        FeGroupNpcMenuNumSelect dialog(nullptr, {13, 1}, {13, 2}, 9);
        EXPECT_EQ(dialog.GetItemKey().item, -1);
        dialog.Prepare({2, 1, 40, 3}, c.maximum);
        EXPECT_EQ(dialog.GetDecidedCount(), c.decided) << c.maximum;
        EXPECT_EQ(dialog.GetMaxCount(), c.maximum);
        EXPECT_EQ(dialog.GetItemKey().item, 40);
    }

    FeMenuTest::SoundLog sounds;
    FeMenuTest::RecordingNumberWindow window;
    FeCommonTest::ManagerWithCommon front;
    FeManager& manager = front.manager;
    front.Common()->numSelectScene = &window;
    FeGroupNpcMenuNumSelect dialog(&manager, {13, 1}, {13, 2}, 9);
    dialog.Prepare({}, 6);
    dialog.Open();
    dialog.Update(kFrame, {});
    dialog.Increase(2, false);
    dialog.OnDecide();
    EXPECT_EQ(dialog.GetDecidedCount(), 3);
    dialog.OnCountCancelled();
    EXPECT_EQ(dialog.GetDecidedCount(), 0);
}

}  // namespace FeGroupItemNumSelectDialogTest
