// The tabbed group: buttons for the labelled tabs, left and right between them, and what deciding
// a tab does (a job creator's job after the group's close, a target pushed on the menu window,
// nothing for a tab with neither).
#include <gtest/gtest.h>

#include <string>

#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/Ex/FexTabbedGroup.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"

namespace FexTabbedGroupTest {

using FrontendEx::ComponentPath;
using FrontendEx::FexTextTabSpec;

constexpr zk_float32 kFrame = 1.0f / 30.0f;
constexpr zk_int32 kCategory = 7;

class Window : public FrontendEx::FexMenuWindow {
public:
    void UpdateOwner(zk_float32, const FeMenuInput&) override {}
};

class Target : public FeGroupBase {
public:
    void OnOpen() override { ++opens; }
    int opens = 0;
};

// Tabs 0..3: 0 opens the target, 1 runs a job, 2 does nothing, 3 has no label (no button).
class Tabs : public FrontendEx::FexTabbedGroup {
public:
    void BuildTabs(TabList& tabs) override {
        const ZKUT::ZKReferencePointer<FeJobCreator> creator = MakeFunctorJobCreator(
            JOB_CREATOR_MEMFUN_ARG0<Tabs, void>{&Tabs::RunJob, this});
        tabs.push_back(FexTextTabSpec(ComponentPath{1}, ComponentPath{2}, &target, FeTextId{kCategory, 10},
                                      FeTextId{}, FeTextId{}));
        tabs.push_back(FexTextTabSpec(ComponentPath{1}, ComponentPath{2}, nullptr, FeTextId{kCategory, 11},
                                      FeTextId{}, FeTextId{}, creator));
        tabs.push_back(FexTextTabSpec(ComponentPath{1}, ComponentPath{2}, nullptr, FeTextId{kCategory, 12},
                                      FeTextId{}, FeTextId{}));
        tabs.push_back(FexTextTabSpec(ComponentPath{1}, ComponentPath{2}, &target, FeTextId{kCategory, 99},
                                      FeTextId{}, FeTextId{}, creator));
    }
    void RunJob() { log += IsActiveNext() ? "job while open;" : "job after close;"; }
    Target target;
    std::string log;
};

FeMenuInput Pressed(zk_uint32 bits) {
    FeMenuInput input;
    input.pressed = input.repeat = input.held = bits;
    return input;
}

struct Fixture {
    Fixture() {
        for (zk_int32 id : {10, 11, 12}) texts.Set(kCategory, id, u"Tab");
        tabs.SetMenuWindow(&window);
        EXPECT_EQ(tabs.CreateTabButtons(heaps.Heap(), FrontendEx::SceneObjProxy()), 3);
        EXPECT_TRUE(window.PushGroup(&tabs));
        window.Update(kFrame, FeMenuInput{});
    }
    void Step(const FeMenuInput& input) { window.Update(kFrame, input); }
    FeJobTest::FeDynamicHeapFixture heaps;
    ZKTest::MessageTexts texts;
    Window window;
    Tabs tabs;
};

TEST(FexTabbedGroup, OnlyLabelledTabsGetButtonsAndLeftAndRightMoveBetweenThem) {
    Fixture f;
    EXPECT_NE(f.tabs.GetTabButton(2), nullptr);
    EXPECT_EQ(f.tabs.GetTabButton(3), nullptr) << "no label, no button";
    EXPECT_EQ(f.tabs.GetTabButton(0)->GetLinkedGroup(), nullptr) << "the group pushes the target itself";
    EXPECT_TRUE(f.tabs.GetTabButton(0)->IsFocused());
    f.Step(Pressed(FeInputBit::kRight));
    EXPECT_EQ(f.tabs.GetCurrentTab(), 1);
    EXPECT_TRUE(f.tabs.GetTabButton(1)->IsFocused());
    EXPECT_FALSE(f.tabs.GetTabButton(0)->IsFocused());
    f.Step(FeMenuInput{});
    f.Step(Pressed(FeInputBit::kLeft));
    EXPECT_EQ(f.tabs.GetCurrentTab(), 0);
    const zk_uint32 live = f.heaps.LiveBlocks();
    f.tabs.ReleaseItems(nullptr);  // the buttons go to the heap they came from
    EXPECT_LT(f.heaps.LiveBlocks(), live);
    EXPECT_EQ(f.tabs.GetTabButton(0), nullptr);
}

TEST(FexTabbedGroup, DecidingATabWithACreatorClosesTheGroupThenRunsTheJobOnTheWindow) {
    Fixture f;
    f.Step(Pressed(FeInputBit::kRight));
    f.Step(FeMenuInput{});
    f.tabs.OnDecide();
    auto* sequence = dynamic_cast<FixOrderJobSequence*>(f.window.GetModalJob());
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->GetCount(), 2u);
    EXPECT_EQ(f.tabs.log, "");
    f.Step(FeMenuInput{});
    EXPECT_EQ(f.tabs.log, "job after close;");
    EXPECT_FALSE(f.tabs.IsActiveNext());
    EXPECT_EQ(f.tabs.target.opens, 0);
}

TEST(FexTabbedGroup, DecidingATargetPushesItOnTheWindowOnceAndATabWithNeitherDoesNothing) {
    Fixture f;
    f.Step(Pressed(FeInputBit::kDecide));
    EXPECT_EQ(f.window.GetTopGroup(), &f.tabs.target);
    EXPECT_EQ(f.tabs.target.opens, 1) << "opened once: by the push, not also by the button";
    f.tabs.target.Close();
    f.Step(FeMenuInput{});
    ASSERT_EQ(f.window.GetTopGroup(), &f.tabs);
    for (int i = 0; i < 2; ++i) {
        f.Step(Pressed(FeInputBit::kRight));
        f.Step(FeMenuInput{});
    }
    ASSERT_EQ(f.tabs.GetCurrentTab(), 2);
    f.Step(Pressed(FeInputBit::kDecide));
    EXPECT_EQ(f.window.GetModalJob(), nullptr);
    EXPECT_EQ(f.window.GetTopGroup(), &f.tabs);
    EXPECT_TRUE(f.tabs.IsActiveNext());
}

}  // namespace FexTabbedGroupTest
