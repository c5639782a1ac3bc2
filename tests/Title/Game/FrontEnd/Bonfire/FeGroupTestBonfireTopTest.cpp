// The bonfire's test tab menu: its four tabs, the two that do nothing, the test offering list
// (debug builds only) and that the command menu never reaches it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/StandIns/FeMenuOperatorFakes.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireMenuWorld.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeGroupTestBonfireTop.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeSceneTestBonfire.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/FeHeapSet.h"
#include "Title/Source/Game/FrontEnd/FeObjectButtonEx.h"
#include "Title/Source/Game/FrontEnd/Job/FeJobSequence.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

namespace FeGroupTestBonfireTopTest {

// Time step handed to the window and job updates in these tests, a thirtieth of a second.
constexpr zk_float32 kFrame = 1.0f / 30.0f;

// The constructor registers the object as the global menu world and the destructor sets that to
// null, so keep one World alive at a time: a second would replace the first, and its end would
// leave none. Requests are appended as digits, which records order and count together: actions 1,
// 2 and 3 give "123", and two saves with code 10 give "1010".
class World : public FeBonfireMenuWorld {
public:
    World() { SetFeBonfireMenuWorld(this); }
    ~World() override { SetFeBonfireMenuWorld(nullptr); }
    // Returns a plain flag so that a test can take the manager away halfway through.
    bool HasBonfireManager() override { return manager; }
    void RequestAction(zk_int32 action, zk_int32) override { requests += std::to_string(action); }
    void RequestSave(zk_int32 code) override { saves += std::to_string(code); }
    // Answers one for whatever item is asked about, so commands that depend on a held item find
    // it.
    zk_int32 CountHeld(zk_int32) override { return 1; }
    bool manager = true;
    std::string requests;
    std::string saves;
};

// Keeps the two kinds of input apart: cursor moves go in as repeat, which also sets held, while
// decide and cancel go in as pressed. Input(0, kRight) is therefore a move with nothing newly
// pressed.
FeMenuInput Input(zk_uint32 pressed, zk_uint32 repeat = 0) {
    FeMenuInput input;
    input.pressed = pressed;
    input.repeat = input.held = repeat;
    return input;
}

// The bonfire scene's parts the tab menu draws on: the window with its title, the tab container
// with the four buttons and their labels, and the two header texts.
class TabLayout {
public:
    // Describes the parts as a tree, turns it into a spec, adjusts the button places there, then
    // writes the bytes and attaches the file to them. The bytes are a member declared before the
    // file, so they outlive it.
    TabLayout() {
        using ZKTest::FloTreeGroup;
        using ZKTest::FloTreeLeaf;
        using ZKTest::FloTreeText;
        // Wraps a text leaf in a group, so the text is reached by the two-step path of the given
        // id and then 99990002.
        auto text = [](zk_uint32 id) { return FloTreeGroup(id, {FloTreeText(99990002)}); };
        std::vector<ZKTest::FloTreeNode> container;
        // Listed in tab order, first tab first. The ids fall and skip 3010005, so they cannot be
        // computed from the tab's index.
        for (zk_uint32 button : {3010006u, 3010004u, 3010003u, 3010002u}) container.push_back(FloTreeLeaf(button));
        // Each label sits three levels deep, as label id, 3010000, 99990002. That is the same path
        // BuildTabs gives as a tab's second path, and a different depth here would leave the
        // labels unfound.
        for (zk_uint32 label : {3010020u, 3010018u, 3010017u, 3010016u})
            container.push_back(FloTreeGroup(label, {FloTreeGroup(3010000, {FloTreeText(99990002)})}));
        ZKTest::FloTreeOptions options;
        // The window's current label is read back in the drawing test: 102 while the menu is open
        // and 104 after cancel, so both must exist here.
        options.labels = {101, 102, 103, 104};
        options.holdLabels = {101, 102, 103, 104};
        const ZKTest::FloTreeNode window = FloTreeGroup(
            3010009, {FloTreeGroup(3010008, {text(99990001)}), FloTreeGroup(3010007, container),
                      FloTreeGroup(3010024, {text(3010022), text(3010023)})});
        auto flo = ZKTest::FloTreeSpec({window}, options);
        // Tab n's button: a kButtonSize square kButtonPitch x n to the right.
        flo.shapes[0].quads[0].hasUV = true;
        // With a size of 40 and a pitch of 100, the buttons cover 0 to 40, 100 to 140, 200 to 240
        // and 300 to 340 across, with gaps between them that belong to no tab.
        flo.shapes[0].quads[0].uv[2] = kButtonSize;
        flo.shapes[0].quads[0].uv[3] = kButtonSize;
        const zk_uint32 buttons[4] = {3010006, 3010004, 3010003, 3010002};
        // The spec holds flat groups of parts rather than the nested tree, so the buttons are
        // found again by their lookup id wherever they ended up.
        for (auto& group : flo.groups)
            for (auto& part : group.parts)
                for (zk_uint32 n = 0; n < 4; ++n)
                    if (part.lookupId == buttons[n]) part.keys[0].tx = kButtonPitch * static_cast<zk_float32>(n);
        bytes = ZKTest::WriteFloFile(flo);
        // A non-fatal check, because googletest's ASSERT macros return from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    }
    static constexpr zk_float32 kButtonSize = 40.0f;
    static constexpr zk_float32 kButtonPitch = 100.0f;
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
};

// Returns the text drawn at a path, or "-" when the part is not found, is not a text field or has
// no text. A missing part then shows up as a failed comparison instead of a null access.
std::u16string TextAt(FeLayoutSceneLinked* scene, const FrontendEx::ComponentPath& path) {
    FeComponentBase* found = scene->FindComponentByPath(path.GetIds(), path.GetCount());
    auto* field = dynamic_cast<FeComponentTextField*>(found);
    // A text field may sit inside the composite its id names.
    if (auto* composite = dynamic_cast<FeComponentComposite*>(found); field == nullptr && composite != nullptr)
        field = dynamic_cast<FeComponentTextField*>(composite->GetFirstChild());
    return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"-";
}

// The menu set up on that layout, with its labels' texts (a tab without its text has no button).
struct DrawnMenu {
    // The scene is the last member, so it is built after the front end, the heap, the world, the
    // texts and the layout it draws on, and destroyed before them. Moving it up would build it
    // before the label texts are set.
    DrawnMenu() : scene(&front.manager) {
        EXPECT_TRUE(scene.AttachLayout(GetFeDynamicAllocator(), &layout.file, 15));
    }
    ~DrawnMenu() {
        // The tab group leaves the window before the layout is detached, and both happen while the
        // members are still alive. The drawing test does the same two steps itself, so here they
        // run a second time and must tolerate that.
        scene.RemoveGroup(&Tabs());
        scene.Detach(GetFeDynamicAllocator());
    }
    FeGroupTestBonfireTop& Tabs() { return scene.GetWarehouse().GetTestTabs(); }
    // Naming the base class turns off virtual dispatch, so this runs the menu window's own Update
    // even if the scene class has another.
    void Step(const FeMenuInput& input) { scene.FrontendEx::FexMenuWindow::Update(kFrame, input); }
    // Message ids in tab order; 10101 is skipped, so they are not a plain count from 10100.
    static constexpr zk_int32 kLabelIds[4] = {10100, 10102, 10103, 10104};
    static inline const std::u16string kLabels[4] = {u"Level", u"Travel", u"Box", u"Offer"};
    FeMenuTestFrontEnd front;
    FeLayoutTestSupport::SystemOnHeap system;
    World world;
    ZKTest::MessageTexts texts;
    // A member only so that its initializer runs at the right moment: after texts is built and
    // before the scene is. Its value is not read.
    const bool labelsSet = SetLabels(texts);
    TabLayout layout;
    FeSceneTestBonfire scene;

private:
    static bool SetLabels(ZKTest::MessageTexts& texts) {
        // Category 11 is the one the tabs' labels carry, so these entries are what the label
        // lookup finds.
        for (zk_int32 i = 0; i < 4; ++i) texts.Set(11, kLabelIds[i], kLabels[i]);
        return true;
    }
};

// Checks the tab list as data, with no scene, layout or input. The heap fixture is declared first
// so that it outlives the tabs, the list and whatever they allocate.
TEST(FeBonfireTestTabs, TheFourTabsAndOnlyTheFirstHasATargetAndOnlyTheFourthAJob) {
    FeJobTest::FeDynamicHeapFixture heap;
    FeGroupBase target;
    FeGroupTestBonfireTop tabs(&target);
    FeGroupTestBonfireTop::TabList list;
    tabs.BuildTabs(list);
    ASSERT_EQ(list.size(), 4u);
    const zk_uint32 buttons[4] = {3010006, 3010004, 3010003, 3010002};
    const zk_uint32 labelParts[4] = {3010020, 3010018, 3010017, 3010016};
    const zk_int32 labels[4] = {10100, 10102, 10103, 10104};
    const zk_int32 helps[4] = {19004, 19000, 19002, 19003};
    for (zk_uint32 i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(list[i].GetCaptionPath() == FrontendEx::ComponentPath{buttons[i]});
        // The extra parentheses are needed: the commas inside the braces would otherwise split the
        // macro's argument. The line above has a single id in its braces and does without them.
        EXPECT_TRUE((list[i].GetSecondPath() == FrontendEx::ComponentPath{labelParts[i], 3010000, 99990002}));
        EXPECT_EQ(list[i].GetLabel().category, 11);
        EXPECT_EQ(list[i].GetLabel().id, labels[i]);
        // The first extra text is the same for the four tabs, the heading; the second changes with
        // the tab and is its help.
        EXPECT_EQ(list[i].GetExtraText1().id, 19903);
        EXPECT_EQ(list[i].GetExtraText2().id, helps[i]);
        // Only the first tab opens a group, and it is the very one passed to the constructor.
        EXPECT_EQ(list[i].GetChildGroup(), i == 0 ? &target : nullptr);
        // Both sides are booleans, so where the list is left out the fourth tab is required to
        // have no job creator either.
        EXPECT_EQ(list[i].GetJobCreator() != nullptr, i == 3 && FeGroupTestBonfireTop::kHasTestOfferingList);
    }
}

// Walks the cursor from tab 0 to the last tab, deciding on the two middle ones, then follows the
// fourth tab's job from its creation to its second step.
TEST(FeBonfireTestTabs, TabsTwoAndThreeDoNothingAndTheFourthClosesTheMenuAndListsTheTestOfferings) {
    DrawnMenu menu;
    World& world = menu.world;
    FeSceneTestBonfire& scene = menu.scene;
    FeGroupTestBonfireTop& tabs = menu.Tabs();
    ASSERT_TRUE(scene.PushGroup(&tabs));
    menu.Step(FeMenuInput{});
    // The cursor starts on tab 0, so the first move lands on 1 and the second on 2. After each
    // decide the menu must be just as before: no job, one group, still active.
    for (zk_int32 tab : {1, 2}) {
        menu.Step(Input(0, FeInputBit::kRight));
        ASSERT_EQ(tabs.GetCurrentTab(), tab);
        menu.Step(Input(FeInputBit::kDecide));
        EXPECT_EQ(scene.GetModalJob(), nullptr) << tab;
        EXPECT_EQ(scene.GetGroupCount(), 1) << tab;
        EXPECT_TRUE(tabs.IsActiveNext()) << tab;
    }
    menu.Step(Input(0, FeInputBit::kRight));
    ASSERT_EQ(tabs.GetCurrentTab(), 3);
    menu.Step(Input(0, FeInputBit::kRight));
    EXPECT_EQ(tabs.GetCurrentTab(), 3) << "the cursor stops at the last tab";
    // Decided directly: the window would step the list's popup at once.
    tabs.OnDecide();
    // The rest of the test needs the list, so a build without it ends here once it is clear that
    // deciding started nothing.
    if (!FeGroupTestBonfireTop::kHasTestOfferingList) {
        EXPECT_EQ(scene.GetModalJob(), nullptr) << "release builds leave the list out";
        return;
    }
    // The menu's close, then the list.
    auto* sequence = dynamic_cast<FixOrderJobSequence*>(scene.GetModalJob());
    // The scene owns the sequence and this is only a plain pointer into it, so it must not be used
    // after ClearModalJob.
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->GetCount(), 2u);
    // Still empty, because deciding only queues the close; the save is asked for when the sequence
    // is stepped further down.
    EXPECT_EQ(world.saves, "");
    // A second list made directly, apart from the one queued in the sequence, so its commands can
    // be inspected without opening a popup. The reference pointer keeps it alive while the plain
    // pointer is used.
    ZKUT::ZKReferencePointer<FeJob> made = tabs.MakeTestOfferingListJob();
    auto* list = dynamic_cast<FrontendEx::FexCommandSelectJob*>(made.Get());
    ASSERT_NE(list, nullptr);
    const auto& commands = list->GetSettings().commands;
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(list->GetSettings().initialCursor, -1);
    EXPECT_EQ(std::u16string(commands[0]->caption), u"１：再生の種火");
    EXPECT_EQ(std::u16string(commands[1]->caption), u"２：人間の像");
    EXPECT_EQ(std::u16string(commands[2]->caption), u"３：竜の脂粉");
    // Each command sets its request at once.
    for (zk_int32 i = 0; i < 3; ++i) {
        // One update per job is enough, and the jobs run in list order, so the three requests read
        // "123" afterwards.
        ZKUT::ZKReferencePointer<FeJob> job = commands[i]->creator->CreateJob();
        FeJobUpdateContext context;
        job->Update(kFrame, context);
    }
    EXPECT_EQ(world.requests, "123");
    // Without a bonfire manager the commands have nothing to run.
    world.manager = false;
    // The list itself is still made without a manager; it is the creators of its commands that are
    // empty.
    ZKUT::ZKReferencePointer<FeJob> none = tabs.MakeTestOfferingListJob();
    auto* bare = dynamic_cast<FrontendEx::FexCommandSelectJob*>(none.Get());
    ASSERT_NE(bare, nullptr);
    for (zk_uint32 i = 0; i < bare->GetSettings().commands.size(); ++i)
        EXPECT_FALSE(bare->GetSettings().commands[i]->creator) << i;
    // Stepping the sequence closes the menu first (its save), then the list runs on the window.
    FeJobUpdateContext context;
    // One step finishes the close and moves the index from 0 to 1. The save string "10" is a
    // single request with code 10.
    sequence->Update(kFrame, context);
    EXPECT_FALSE(tabs.IsActiveNext());
    EXPECT_EQ(world.saves, "10");
    EXPECT_EQ(sequence->GetIndex(), 1u) << "the list is the running job";
    // Drops the sequence while its list is still running, before the menu's destructor takes the
    // group and layout away.
    scene.ClearModalJob();
}

// Opens and closes twice, since a hold that was not given back, or given back twice, would shift
// the count in the second round.
TEST(FeBonfireTestTabs, EachOpeningHoldsTheControlALockAndTheInMenuFlagUntilItsClose) {
    FeMenuTestFrontEnd front;
    World world;
    FeSceneTestBonfire scene(&front.manager);
    FeGroupTestBonfireTop& tabs = scene.GetWarehouse().GetTestTabs();
    // The count is compared with its starting value rather than with zero, so holds that were
    // there already do not matter.
    const zk_int32 before = front.manager.GetMenuOpenLockCount();
    for (int round = 0; round < 2; ++round) {
        tabs.Open();
        EXPECT_EQ(front.manager.GetMenuOpenLockCount(), before + 1) << round;
        EXPECT_TRUE(front.manager.IsMenuStateCategoryActive(FeGroupTestBonfireTop::kControlHold)) << round;
        EXPECT_TRUE(front.manager.IsSoulDisplayForced()) << round;
        tabs.Close();
        EXPECT_EQ(front.manager.GetMenuOpenLockCount(), before) << round;
        EXPECT_FALSE(front.manager.IsMenuStateCategoryActive(FeGroupTestBonfireTop::kControlHold)) << round;
        EXPECT_FALSE(front.manager.IsSoulDisplayForced()) << round;
    }
    // Two saves with code 10, one for each close.
    EXPECT_EQ(world.saves, "1010");
}

// Runs CloseGroups first with nothing open and then with the tab menu open, so the single save
// "10" at the end can only come from the second call.
TEST(FeBonfireTestTabs, ClosingTheMenusPagesClosesOnlyTheOpenTabsAndLetsTheirLockGo) {
    FeMenuTestFrontEnd front;
    World world;
    FeSceneTestBonfire scene(&front.manager);
    FeGroupTestBonfireTop& tabs = scene.GetWarehouse().GetTestTabs();
    const zk_int32 before = front.manager.GetMenuOpenLockCount();
    // Nothing open: nothing closes, and no save is asked for.
    scene.CloseGroups();
    EXPECT_EQ(world.saves, "");
    ASSERT_TRUE(scene.PushGroup(&tabs));
    scene.FrontendEx::FexMenuWindow::Update(kFrame, FeMenuInput{});
    ASSERT_TRUE(scene.IsBusy()) << "the open tab menu holds the menu";
    EXPECT_EQ(front.manager.GetMenuOpenLockCount(), before + 1);
    scene.CloseGroups();
    EXPECT_FALSE(tabs.IsActiveNext());
    EXPECT_EQ(front.manager.GetMenuOpenLockCount(), before);
    EXPECT_FALSE(front.manager.IsMenuStateCategoryActive(FeGroupTestBonfireTop::kControlHold));
    EXPECT_EQ(world.saves, "10");
    // No frame runs after the close, so the test takes the group off the window itself.
    scene.RemoveGroup(&tabs);
}

// Follows the flag through the stack of groups: the tab menu may set it again only while it is the
// top group, and its own close must clear it.
TEST(FeBonfireTestTabs, BackFromTheLevelUpPageTheMenuHoldsTheInMenuFlagAgain) {
    FeMenuTestFrontEnd front;
    World world;
    FeSceneTestBonfire scene(&front.manager);
    FeTestBonfireWarehouse& warehouse = scene.GetWarehouse();
    FeGroupTestBonfireTop& tabs = warehouse.GetTestTabs();
    ASSERT_TRUE(scene.PushGroup(&tabs));
    scene.FrontendEx::FexMenuWindow::Update(kFrame, FeMenuInput{});
    // The cursor is on tab 0, the only tab with a child group, so deciding puts the level-up page
    // on top of the tab menu.
    tabs.OnDecide();
    ASSERT_EQ(scene.GetTopGroup(), &warehouse.GetLevelUpPage());
    scene.FrontendEx::FexMenuWindow::Update(kFrame, FeMenuInput{});
    // The page's own menu scope (on the game's manager) clears the flag as it ends, while the
    // tab menu is still open; here the test clears it in its place.
    front.manager.SetSoulDisplayForced(false);
    scene.FrontendEx::FexMenuWindow::Update(kFrame, FeMenuInput{});
    EXPECT_FALSE(front.manager.IsSoulDisplayForced()) << "not while the page is open above";
    warehouse.GetLevelUpPage().Close();
    // The page is removed before the next frame, so that update finds the tab menu on top and
    // raises the flag again.
    scene.RemoveGroup(&warehouse.GetLevelUpPage());
    scene.FrontendEx::FexMenuWindow::Update(kFrame, FeMenuInput{});
    EXPECT_TRUE(front.manager.IsSoulDisplayForced());
    tabs.Close();
    EXPECT_FALSE(front.manager.IsSoulDisplayForced());
    scene.RemoveGroup(&tabs);
}

// Checks what is drawn at each stage: labels and buttons before the menu is pushed, title and help
// once it is open, then the key, the pointer, the cancel and the detach.
TEST(FeBonfireTestTabs, TheMenuDrawsItsTabsTitleAndTheCurrentTabsHelpOnTheScene) {
    DrawnMenu menu;
    ZKTest::MessageTexts& texts = menu.texts;
    FeSceneTestBonfire& scene = menu.scene;
    texts.Set(11, 19903, u"Help");
    texts.Set(11, 19004, u"Raise your level");
    texts.Set(11, 19000, u"Go elsewhere");
    texts.Set(18, 4650, u"Firelink");
    FeLayoutSceneLinked* drawn = scene.GetLayoutScene();
    // The returned job is dropped. The call matters for the id it is given: text 4650 of category
    // 18 is what the title shows later.
    scene.GetWarehouse().BuildCommandMenu(4650);
    scene.ClearModalJob();
    FeGroupTestBonfireTop& tabs = scene.GetWarehouse().GetTestTabs();
    FeGroupTestBonfireTop::TabList list;
    tabs.BuildTabs(list);
    for (zk_uint32 i = 0; i < 4; ++i) {
        EXPECT_EQ(TextAt(drawn, FeGroupTestBonfireTop::GetLabelPath(list[i])), DrawnMenu::kLabels[i]) << i;
        EXPECT_NE(tabs.GetButton(i), nullptr) << i;
    }
    // The first path is the heading, which stays the same, and the second is the help of the
    // current tab.
    FrontendEx::ComponentPath headers[2];
    FeTestBonfireWarehouse::BindHeaderParts(headers);

    ASSERT_TRUE(scene.PushGroup(&tabs));
    scene.FrontendEx::FexMenuWindow::Update(kFrame, FeMenuInput{});
    EXPECT_EQ(TextAt(drawn, FeGroupTestBonfireTop::GetTitlePath()), u"Firelink");
    EXPECT_EQ(TextAt(drawn, headers[0]), u"Help");
    EXPECT_EQ(TextAt(drawn, headers[1]), u"Raise your level");
    EXPECT_TRUE(tabs.GetButton(0)->IsFocused());
    scene.FrontendEx::FexMenuWindow::Update(kFrame, Input(0, FeInputBit::kRight));
    EXPECT_EQ(TextAt(drawn, headers[1]), u"Go elsewhere") << "the help follows the tab";
    EXPECT_TRUE(tabs.GetButton(1)->IsFocused());
    EXPECT_FALSE(tabs.GetButton(0)->IsFocused());
    // The pointer: a move over the third tab's button puts the cursor there; a click on the
    // fourth only moves it too (the fourth tab's list does not open).
    FeLayoutSystem::UpdateScenes(0.5f);  // the buttons' places
    FeMenuInput pointer;
    pointer.held = FeInputBit::kPointerMoved;
    // This gives the point 210, 10, which is inside the third button (200 to 240 across), so the
    // hit test returns index 2.
    pointer.pointerX = TabLayout::kButtonPitch * 2 + 10.0f;
    pointer.pointerY = 10.0f;
    EXPECT_EQ(tabs.HitTab(pointer.pointerX, pointer.pointerY), 2);
    scene.FrontendEx::FexMenuWindow::Update(kFrame, pointer);
    EXPECT_EQ(tabs.GetCurrentTab(), 2);
    // Starting from a fresh input drops the moved bit, so this frame carries the click alone. The
    // point is now 310, 10, inside the fourth button.
    pointer = Input(FeInputBit::kPointerButton1);
    pointer.pointerX = TabLayout::kButtonPitch * 3 + 10.0f;
    pointer.pointerY = 10.0f;
    scene.FrontendEx::FexMenuWindow::Update(kFrame, pointer);
    EXPECT_EQ(tabs.GetCurrentTab(), 3);
    EXPECT_EQ(scene.GetModalJob(), nullptr) << "a click is a move, not a decide";
    // Same column, but 300 down is far below a button 40 high, so no tab is hit and the answer is
    // -1.
    pointer.pointerY = 300.0f;
    EXPECT_EQ(tabs.HitTab(pointer.pointerX, pointer.pointerY), -1);
    const FrontendEx::ComponentPath windowPath{FeGroupTestBonfireTop::kWindowPart};
    FeComponentBase* window = drawn->FindComponentByPath(windowPath.GetIds(), windowPath.GetCount());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetCurrentLabel(nullptr), 102u);
    scene.FrontendEx::FexMenuWindow::Update(kFrame, Input(FeInputBit::kCancel));
    EXPECT_EQ(window->GetCurrentLabel(nullptr), 104u);
    scene.RemoveGroup(&tabs);
    // Counted just before the detach; afterwards fewer blocks must be live, which shows the detach
    // gives memory back without fixing how much.
    const zk_uint32 live = GetFeDynamicAllocator()->GetAllocatedBlockCount();
    scene.Detach(GetFeDynamicAllocator());
    EXPECT_EQ(tabs.GetButton(0), nullptr) << "the buttons go with the layout";
    EXPECT_LT(GetFeDynamicAllocator()->GetAllocatedBlockCount(), live);
}

// Runs each command's job for a few frames on the same scene, without a reset in between, and
// checks after each frame that the tab menu has not become active.
TEST(FeBonfireTestTabs, NoCommandOfTheCommandMenuOpensTheTestTabs) {
    FeJobTest::FeDynamicHeapFixture heap;
    World world;  // every item held: every command but the next cycle is shown
    FeSceneTestBonfire scene;
    ZKUT::ZKReferencePointer<FeJob> menu = scene.GetWarehouse().BuildCommandMenu(4650);
    auto* popup = dynamic_cast<FrontendEx::FexCommandSelectJob*>(menu.Get());
    ASSERT_NE(popup, nullptr);
    const auto& commands = popup->GetSettings().commands;
    ASSERT_EQ(commands.size(), 6u);
    for (zk_uint32 i = 0; i < commands.size(); ++i) {
        ZKUT::ZKReferencePointer<FeJob> job = commands[i]->creator->CreateJob();
        FeJobUpdateContext context;
        // The null check covers a creator that returns no job. The window is stepped after the
        // job, so a group the job pushes gets a frame as well.
        for (int frame = 0; job && frame < 3; ++frame) {
            job->Update(kFrame, context);
            scene.FrontendEx::FexMenuWindow::Update(kFrame, FeMenuInput{});
            EXPECT_FALSE(scene.GetWarehouse().GetTestTabs().IsActiveNext()) << i;
        }
    }
}

}  // namespace FeGroupTestBonfireTopTest
