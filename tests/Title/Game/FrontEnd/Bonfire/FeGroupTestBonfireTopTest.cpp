// The bonfire's test tab menu: its four tabs, the two that do nothing, the test offering list
// (debug builds only) and that the command menu never reaches it.
#include <gtest/gtest.h>

#include <string>

#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/StandIns/FeMenuOperatorFakes.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireMenuWorld.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeGroupTestBonfireTop.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeSceneTestBonfire.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"

namespace FeGroupTestBonfireTopTest {

constexpr zk_float32 kFrame = 1.0f / 30.0f;

class World : public FeBonfireMenuWorld {
public:
    World() { SetFeBonfireMenuWorld(this); }
    ~World() override { SetFeBonfireMenuWorld(nullptr); }
    bool HasBonfireManager() override { return manager; }
    void RequestAction(zk_int32 action, zk_int32) override { requests += std::to_string(action); }
    void RequestSave(zk_int32 code) override { saves += std::to_string(code); }
    zk_int32 CountHeld(zk_int32) override { return 1; }
    bool manager = true;
    std::string requests;
    std::string saves;
};

FeMenuInput Input(zk_uint32 pressed, zk_uint32 repeat = 0) {
    FeMenuInput input;
    input.pressed = pressed;
    input.repeat = input.held = repeat;
    return input;
}

TEST(FeBonfireTestTabs, TheFourTabsAndOnlyTheFirstHasATarget) {
    FeGroupBase target;
    FeGroupTestBonfireTop tabs(&target);
    FeTestBonfireTab list[FeGroupTestBonfireTop::kTabCount];
    ASSERT_EQ(tabs.BuildTabs(list), 4);
    const zk_uint32 buttons[4] = {3010006, 3010004, 3010003, 3010002};
    const zk_int32 labels[4] = {10100, 10102, 10103, 10104};
    const zk_int32 helps[4] = {19004, 19000, 19002, 19003};
    for (zk_int32 i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list[i].buttonPart, buttons[i]);
        EXPECT_EQ(list[i].label.category, 11);
        EXPECT_EQ(list[i].label.id, labels[i]);
        EXPECT_EQ(list[i].help[0].id, 19903);
        EXPECT_EQ(list[i].help[1].id, helps[i]);
        EXPECT_EQ(list[i].target, i == 0 ? &target : nullptr);
        EXPECT_EQ(list[i].makesJob, i == 3 && FeGroupTestBonfireTop::kHasTestOfferingList);
    }
}

TEST(FeBonfireTestTabs, TabsTwoAndThreeDoNothingAndTheFourthListsTheTestOfferings) {
    FeJobTest::FeDynamicHeapFixture heap;
    World world;
    FeSceneTestBonfire scene;
    FeGroupTestBonfireTop& tabs = scene.GetWarehouse().GetTestTabs();
    ASSERT_TRUE(scene.PushGroup(&tabs));
    scene.FrontendEx::FexMenuWindow::Update(kFrame, FeMenuInput{});
    for (zk_int32 tab : {1, 2}) {
        scene.FrontendEx::FexMenuWindow::Update(kFrame, Input(0, FeInputBit::kRight));
        ASSERT_EQ(tabs.GetCurrentTab(), tab);
        scene.FrontendEx::FexMenuWindow::Update(kFrame, Input(FeInputBit::kDecide));
        EXPECT_EQ(scene.GetModalJob(), nullptr) << tab;
        EXPECT_EQ(scene.GetGroupCount(), 1) << tab;
    }
    scene.FrontendEx::FexMenuWindow::Update(kFrame, Input(0, FeInputBit::kRight));
    ASSERT_EQ(tabs.GetCurrentTab(), 3);
    // Decided directly: the window would step the list's popup at once, which has no layout here.
    tabs.OnDecide();
    auto* list = dynamic_cast<FrontendEx::FexCommandSelectJob*>(scene.GetModalJob());
    if (!FeGroupTestBonfireTop::kHasTestOfferingList) {
        EXPECT_EQ(list, nullptr) << "release builds leave the list out";
        return;
    }
    ASSERT_NE(list, nullptr);
    const auto& commands = list->GetSettings().commands;
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(std::u16string(commands[0]->caption), u"１：再生の種火");
    EXPECT_EQ(std::u16string(commands[1]->caption), u"２：人間の像");
    EXPECT_EQ(std::u16string(commands[2]->caption), u"３：竜の脂粉");
    // Each command sets its request at once.
    for (zk_int32 i = 0; i < 3; ++i) {
        ZKUT::ZKReferencePointer<FeJob> job = commands[i]->creator->CreateJob();
        FeJobUpdateContext context;
        job->Update(kFrame, context);
    }
    EXPECT_EQ(world.requests, "123");
    // Without a bonfire manager the commands have nothing to run.
    world.manager = false;
    ZKUT::ZKReferencePointer<FeJob> none = tabs.MakeTestOfferingListJob();
    auto* bare = dynamic_cast<FrontendEx::FexCommandSelectJob*>(none.Get());
    ASSERT_NE(bare, nullptr);
    for (zk_uint32 i = 0; i < bare->GetSettings().commands.size(); ++i)
        EXPECT_FALSE(bare->GetSettings().commands[i]->creator) << i;
    scene.ClearModalJob();
    // Leaving asks for the menus' save.
    scene.FrontendEx::FexMenuWindow::Update(kFrame, Input(FeInputBit::kCancel));
    EXPECT_EQ(world.saves, "10");
}

TEST(FeBonfireTestTabs, EachOpeningHoldsOneMenuLockUntilItsClose) {
    FeMenuTestFrontEnd front;
    World world;
    FeSceneTestBonfire scene(&front.manager);
    FeGroupTestBonfireTop& tabs = scene.GetWarehouse().GetTestTabs();
    const zk_int32 before = front.manager.GetMenuOpenLockCount();
    for (int round = 0; round < 2; ++round) {
        tabs.Open();
        EXPECT_EQ(front.manager.GetMenuOpenLockCount(), before + 1) << round;
        tabs.Close();
        EXPECT_EQ(front.manager.GetMenuOpenLockCount(), before) << round;
    }
    EXPECT_EQ(world.saves, "1010");
}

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
        for (int frame = 0; job && frame < 3; ++frame) {
            job->Update(kFrame, context);
            scene.FrontendEx::FexMenuWindow::Update(kFrame, FeMenuInput{});
            EXPECT_FALSE(scene.GetWarehouse().GetTestTabs().IsActiveNext()) << i;
        }
    }
}

}  // namespace FeGroupTestBonfireTopTest
