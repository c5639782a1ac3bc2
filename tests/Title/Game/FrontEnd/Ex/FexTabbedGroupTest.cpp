// The tabbed group: buttons for the labelled tabs, left and right between them, and what deciding
// a tab does (a job creator's job after the group's close, a target pushed on the menu window,
// nothing for a tab with neither).
#include <gtest/gtest.h>

#include <string>

#include "Fixtures/FloTreeWriter.h"
#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/FrontEnd/Ex/FexLayoutSceneProxy.h"
#include "Title/Source/Game/FrontEnd/Ex/FexMenuWindow.h"
#include "Title/Source/Game/FrontEnd/Ex/FexTabbedGroup.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

namespace FexTabbedGroupTest {

using FrontendEx::ComponentPath;
using FrontendEx::FexTextTab;

constexpr zk_float32 kFrame = 1.0f / 30.0f;
// Labels and help texts are looked up under this one category, so a tab has a label just when its
// id was set here. Id 99 is not set, which is how tab 3 ends up without one.
constexpr zk_int32 kCategory = 7;

// The owner's update is empty, so whatever a window update changes in these tests comes from the
// window itself and the groups pushed on it.
class Window : public FrontendEx::FexMenuWindow {
public:
    void UpdateOwner(zk_float32, const FeMenuInput&) override {}
};

// Counts its openings instead of noting a flag, so that a target opened twice by one decision
// shows up as 2.
class Target : public FeGroupBase {
public:
    void OnOpen() override { ++opens; }
    int opens = 0;
};

// Tabs 0..3: 0 opens the target, 1 runs a job, 2 does nothing, 3 has no label (no button).
class Tabs : public FrontendEx::FexTabbedGroup {
public:
    // Tab 3 has both a target and a creator, so its missing label is the one reason left for it to
    // get no button.
    void BuildTabs(TabList& tabs) override {
        // The creator keeps a plain pointer to this object, which therefore has to outlive any job
        // made from it. Tabs 1 and 3 share the one creator.
        const ZKUT::ZKReferencePointer<FeJobCreator> creator = MakeFunctorJobCreator(
            JOB_CREATOR_MEMFUN_ARG0<Tabs, void>{&Tabs::RunJob, this});
        tabs.push_back(FexTextTab(ComponentPath{1}, ComponentPath{2}, &target, FeTextId{kCategory, 10},
                                      FeTextId{}, FeTextId{}));
        tabs.push_back(FexTextTab(ComponentPath{1}, ComponentPath{2}, nullptr, FeTextId{kCategory, 11},
                                      FeTextId{}, FeTextId{}, creator));
        tabs.push_back(FexTextTab(ComponentPath{1}, ComponentPath{2}, nullptr, FeTextId{kCategory, 12},
                                      FeTextId{}, FeTextId{}));
        tabs.push_back(FexTextTab(ComponentPath{1}, ComponentPath{2}, &target, FeTextId{kCategory, 99},
                                      FeTextId{}, FeTextId{}, creator));
    }
    // Reads the group's state at the moment the job runs, so the log records whether the close
    // came before the job and not merely that both happened.
    void RunJob() { log += IsActiveNext() ? "job while open;" : "job after close;"; }
    Target target;
    std::string log;
};

// Fills all three bit sets alike, as in the frame a button goes down. A step with an empty
// FeMenuInput afterwards lets the button go again.
FeMenuInput Pressed(zk_uint32 bits) {
    FeMenuInput input;
    input.pressed = input.repeat = input.held = bits;
    return input;
}

struct Fixture {
    Fixture() {
        // The texts have to be set before CreateTabButtons, which looks at the labels: four tabs
        // are built, three have a text, so it answers 3.
        for (zk_int32 id : {10, 11, 12}) texts.Set(kCategory, id, u"Tab");
        tabs.SetMenuWindow(&window);
        EXPECT_EQ(tabs.CreateTabButtons(heaps.Heap(), FrontendEx::SceneObjProxy()), 3);
        EXPECT_TRUE(window.PushGroup(&tabs));
        // One update without input follows the push, so each test starts with the group settled
        // and tab 0 focused.
        window.Update(kFrame, FeMenuInput{});
    }
    void Step(const FeMenuInput& input) { window.Update(kFrame, input); }
    // Declared first and so destroyed last: the buttons are made on this heap and must not outlive
    // it.
    FeJobTest::FeDynamicHeapFixture heaps;
    ZKTest::MessageTexts texts;
    Window window;
    Tabs tabs;
};

TEST(FexTabbedGroup, OnlyLabelledTabsGetButtonsAndLeftAndRightMoveBetweenThem) {
    Fixture f;
    // Tab 2 has neither target nor creator but still gets a button, because the label alone
    // decides that.
    EXPECT_NE(f.tabs.GetTabButton(2), nullptr);
    EXPECT_EQ(f.tabs.GetTabButton(3), nullptr) << "no label, no button";
    EXPECT_EQ(f.tabs.GetTabButton(0)->GetLinkedGroup(), nullptr) << "the group pushes the target itself";
    EXPECT_TRUE(f.tabs.GetTabButton(0)->IsFocused());
    f.Step(Pressed(FeInputBit::kRight));
    EXPECT_EQ(f.tabs.GetCurrentTab(), 1);
    EXPECT_TRUE(f.tabs.GetTabButton(1)->IsFocused());
    EXPECT_FALSE(f.tabs.GetTabButton(0)->IsFocused());
    // Releases right before left is pressed, so that the second press arrives as a new one.
    f.Step(FeMenuInput{});
    f.Step(Pressed(FeInputBit::kLeft));
    EXPECT_EQ(f.tabs.GetCurrentTab(), 0);
    // Counted directly before the release, so the drop below can come only from what ReleaseItems
    // gives back.
    const zk_uint32 live = f.heaps.LiveBlocks();
    f.tabs.ReleaseItems(nullptr);  // the buttons go to the heap they came from
    EXPECT_LT(f.heaps.LiveBlocks(), live);
    EXPECT_EQ(f.tabs.GetTabButton(0), nullptr);
}

TEST(FexTabbedGroup, DecidingATabWithACreatorClosesTheGroupThenRunsTheJobOnTheWindow) {
    Fixture f;
    f.Step(Pressed(FeInputBit::kRight));
    f.Step(FeMenuInput{});
    // Called directly and not through a pressed button, so the modal job can be looked at before
    // an update has run it.
    f.tabs.OnDecide();
    auto* sequence = dynamic_cast<FixOrderJobSequence*>(f.window.GetModalJob());
    ASSERT_NE(sequence, nullptr);
    // Two jobs in a fixed order, the close and then the tab's own. The log is still empty here
    // because deciding only queues them.
    EXPECT_EQ(sequence->GetCount(), 2u);
    EXPECT_EQ(f.tabs.log, "");
    // This single update works through both jobs. With the order turned round the log would read
    // "job while open;".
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
    // Closing the target and updating once brings the tabs back to the top. The presses below
    // would reach the wrong group otherwise, hence the assertion.
    f.tabs.target.Close();
    f.Step(FeMenuInput{});
    ASSERT_EQ(f.window.GetTopGroup(), &f.tabs);
    // Two presses to the right, each with its release, lead from tab 0 over tab 1 to tab 2, the
    // one with nothing to do.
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

// Two header texts (parts 20 and 21 below 1) and tabs whose help pairs are set, set, blank.
class HelpTabs : public FrontendEx::FexTabbedGroup {
public:
    HelpTabs() {
        using ZKTest::FloTreeGroup;
        using ZKTest::FloTreeText;
        ZKTest::FloTreeOptions options;
        // Both texts carry the same leaf id, so only the group above them, 20 or 21, tells the two
        // paths apart.
        auto flo = ZKTest::FloTreeSpec(
            {FloTreeGroup(1, {FloTreeGroup(20, {FloTreeText(99990002)}), FloTreeGroup(21, {FloTreeText(99990002)})})},
            options);
        bytes = ZKTest::WriteFloFile(flo);
        EXPECT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
        scene = FeLayoutSystem::CreateScene(&file, 0, 0, 0);
        holder.SetScene(scene);
        SetTabScene(&holder);
    }
    // The body runs before the members are destroyed, so the scene goes while the layout file and
    // its bytes still exist.
    ~HelpTabs() override {
        if (scene != nullptr) FeLayoutSystem::DestroyScene(scene);
    }
    void BuildTabs(TabList& tabs) override {
        // Tab 1 gives only its second text and has id 0 in the first place. Tab 2 leaves both ids
        // as they are default-made, which counts as no help at all.
        const FeTextId helps[3][2] = {{{kCategory, 30}, {kCategory, 31}}, {{0, 0}, {kCategory, 32}}, {{}, {}}};
        for (zk_int32 i = 0; i < 3; ++i)
            tabs.push_back(FexTextTab(ComponentPath{1}, ComponentPath{2}, nullptr, FeTextId{kCategory, 10},
                                          helps[i][0], helps[i][1]));
    }
    // The order matters: part 0 takes a tab's first help text and part 1 its second, so "Title"
    // lands below 20 and "First" below 21.
    bool GetHeaderParts(ComponentPath (&parts)[2]) const override {
        parts[0] = ComponentPath{1, 20, 99990002};
        parts[1] = ComponentPath{1, 21, 99990002};
        return true;
    }
    // Answers "-" when no text field or no text is found, which keeps a failed lookup apart from
    // the single space that an id of 0 shows.
    std::u16string Header(zk_uint32 part) const {
        const ComponentPath path{1, part, 99990002};
        FeComponentBase* found = scene->FindComponentByPath(path.GetIds(), path.GetCount());
        auto* field = dynamic_cast<FeComponentTextField*>(found);
        // A text field may sit inside the composite its id names.
        if (auto* composite = dynamic_cast<FeComponentComposite*>(found); field == nullptr && composite != nullptr)
            field = dynamic_cast<FeComponentTextField*>(composite->GetFirstChild());
        return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"-";
    }
    // Kept as a member because the file is attached to this buffer. Declared before the file, it
    // is also destroyed after it.
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    FeLayoutSceneLinked* scene = nullptr;
    FrontendEx::FexLayoutSceneHolder holder;
};

TEST(FexTabbedGroup, TheHelpLineFollowsTheTabAndATabWithoutHelpLeavesItAsItWas) {
    FeJobTest::FeDynamicHeapFixture heaps;
    // Has to stand before HelpTabs is made, since that constructor already creates a scene.
    FeLayoutTestSupport::SystemOnHeap system;
    ZKTest::MessageTexts texts;
    texts.Set(kCategory, 10, u"Tab");
    texts.Set(kCategory, 30, u"Title");
    texts.Set(kCategory, 31, u"First");
    texts.Set(kCategory, 32, u"Second");
    HelpTabs tabs;
    ASSERT_NE(tabs.scene, nullptr);
    Window window;
    tabs.SetMenuWindow(&window);
    ASSERT_EQ(tabs.CreateTabButtons(heaps.Heap(), FrontendEx::SceneObjProxy()), 3);
    ASSERT_TRUE(window.PushGroup(&tabs));
    // The headers are read after a second update, so the check does not depend on which of the two
    // writes them.
    window.Update(kFrame, FeMenuInput{});
    window.Update(kFrame, FeMenuInput{});
    EXPECT_EQ(tabs.Header(20), u"Title");
    EXPECT_EQ(tabs.Header(21), u"First");
    window.Update(kFrame, Pressed(FeInputBit::kRight));
    window.Update(kFrame, FeMenuInput{});
    EXPECT_EQ(tabs.Header(20), u" ") << "one text set: both are written (id 0 reads as a space)";
    EXPECT_EQ(tabs.Header(21), u"Second");
    window.Update(kFrame, Pressed(FeInputBit::kRight));
    window.Update(kFrame, FeMenuInput{});
    ASSERT_EQ(tabs.GetCurrentTab(), 2);
    EXPECT_EQ(tabs.Header(21), u"Second") << "no help pair: the line stays";
    tabs.ReleaseItems(nullptr);
}

}  // namespace FexTabbedGroupTest
