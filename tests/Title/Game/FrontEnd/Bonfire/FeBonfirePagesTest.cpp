// The pages the bonfire menu opens on its scene: the item box and the spell book made by the
// command menu's commands on their layouts of the bonfire binder, the offering dialog on its own
// layout, the level-up page behind the test tabs' first tab with its own scene and icon help, and
// what the pages leave behind.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Fixtures/MessageTexts.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeBonfireMenuWorld.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeSceneTestBonfire.h"
#include "Title/Source/Game/FrontEnd/Bonfire/FeSpellBookItemSelectPage.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectDialog.h"
#include "Title/Source/Game/FrontEnd/Ex/FexCommandSelectJob.h"
#include "Title/Source/Game/FrontEnd/Job/FeInventoryJobWorld.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentBase.h"
#include "Title/Source/Game/FrontEnd/Layout/FeComponentTextField.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutScene.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeItemTradeMenu.h"

namespace FeBonfirePagesTest {

constexpr zk_float32 kFrame = 1.0f / 30.0f;
using JobPointer = ZKUT::ZKReferencePointer<FeJob>;
using Warehouse = FeTestBonfireWarehouse;

// The menu's game: spells to attune and the fuel items a test gives.
class World : public FeBonfireMenuWorld {
public:
    World() { SetFeBonfireMenuWorld(this); }
    ~World() override { SetFeBonfireMenuWorld(nullptr); }
    // Both counts are above zero, so the attune command opens the spell book and not one of its
    // cautions.
    zk_int32 CountSpells() override { return 2; }
    zk_int32 CountSpellSlots() override { return 1; }
    zk_int32 CountHeld(zk_int32 itemId) override {
        auto it = held.find(itemId);
        return it != held.end() ? it->second : 0;
    }
    void RequestSave(zk_int32) override {}
    std::map<zk_int32, zk_int32> held;
};

// The player the level-up page starts from.
class Player : public FeInventoryJobWorld {
public:
    Player() { SetFeInventoryJobWorld(this); }
    ~Player() override { SetFeInventoryJobWorld(nullptr); }
    // Gives null once a test has reset data, which is how the last test describes a player without
    // game data.
    PlayerGameData* GetPlayerGameData() override { return data.get(); }
    std::unique_ptr<PlayerGameData> data = std::make_unique<PlayerGameData>();
};

// A bonfire binder's layout whose scenes 0-6 each show the same parts: an empty window and the
// offering dialog (its title and two entry cells).
class BonfireLayout {
public:
    BonfireLayout() {
        using ZKTest::FloTreeGroup;
        // Wraps a text field with id 99990002 in a group of the given id, which is why the paths
        // read by the dialog test end in 99990002.
        auto text = [](zk_uint32 id) { return FloTreeGroup(id, {ZKTest::FloTreeText(99990002)}); };
        ZKTest::FloTreeOptions options;
        options.labels = {101, 102, 103, 104, 110, 201};
        // All seven scenes show the same tree, so what is drawn cannot tell which layout a page
        // chose. The tests compare scene ids for that.
        options.sceneIds = {0, 1, 2, 3, 4, 5, 6};
        // The group holds its title under 99992609 and two entry cells whose ids lie 32 apart,
        // 99992000 and 99992032. The dialog test follows these same ids to read the texts.
        const ZKTest::FloTreeNode dialog = FloTreeGroup(
            99992544, {text(99992609), FloTreeGroup(99992000, {text(99992609)}), FloTreeGroup(99992032, {text(99992609)})});
        bytes = ZKTest::WriteFloFile(ZKTest::FloTreeSpec({FloTreeGroup(3010009, {}), dialog}, options));
        EXPECT_TRUE(file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size())));
    }
    // Declared before file, so the bytes are destroyed after the file attached to them.
    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
};

// Each test gets a new set of these members. The heap comes first and so goes last, and a scene
// made inside a test body is gone before any of them, including the layout it was attached to.
class FeBonfirePages : public ::testing::Test {
protected:
    FeJobTest::FeDynamicHeapFixture heap;
    FeLayoutTestSupport::SystemOnHeap system;
    World world;
    Player player;
    BonfireLayout layout;
};

TEST_F(FeBonfirePages, TheItemBoxAndAttuneCommandsOpenTheirPagesOnTheirLayoutsAndEndWithThem) {
    FeSceneTestBonfire scene;
    ASSERT_TRUE(scene.AttachLayout(heap.Heap(), &layout.file, 15));
    Warehouse& warehouse = scene.GetWarehouse();
    // Counted with the layout already attached, so that what the scene itself holds is part of the
    // baseline and only the page's blocks can make a difference.
    const zk_uint32 before = heap.LiveBlocks();
    const struct {
        JobPointer (Warehouse::*command)();
        zk_uint32 layout;
        bool spellBook;
    } cases[] = {{&Warehouse::MakeItemBoxJob, 3, false}, {&Warehouse::MakeAttuneJob, 5, true}};
    for (const auto& c : cases) {
        // The brackets around the member-pointer call are required, as the call would otherwise
        // bind first. Setting the job does not show the page yet; the update after it does.
        scene.SetModalJob((warehouse.*c.command)());
        scene.Update(kFrame);
        FeGroupBase* page = scene.GetTopGroup();
        ASSERT_NE(page, nullptr) << c.layout;
        if (c.spellBook)
            EXPECT_NE(dynamic_cast<FeSpellBookItemSelectPage*>(page), nullptr);
        else
            EXPECT_NE(dynamic_cast<FeItemBoxTradePage*>(page), nullptr);
        auto* items = dynamic_cast<FeItemSelectBaseMenu*>(page);
        ASSERT_NE(items, nullptr);
        FeLayoutSceneLinked* drawn = items->GetSceneProxy()->GetScene();
        ASSERT_NE(drawn, nullptr) << "the page's scene comes from the bonfire binder";
        EXPECT_EQ(drawn->GetFile(), &layout.file);
        EXPECT_EQ(drawn->GetSceneId(), c.layout);
        EXPECT_TRUE(scene.IsBusy());
        // Leaving the page ends the command and frees the page.
        page->Close();
        // Allows up to three updates for the closed page to end its command, stopping as soon as
        // the modal job is gone. The page is freed on the way, so page, items and drawn must not
        // be used after this loop.
        for (int i = 0; i < 3 && scene.GetModalJob() != nullptr; ++i) scene.Update(kFrame);
        EXPECT_EQ(scene.GetModalJob(), nullptr);
        EXPECT_EQ(scene.GetGroupCount(), 0) << c.layout;
        EXPECT_EQ(heap.LiveBlocks(), before) << "layout " << c.layout << ": the page went whole";
    }
    scene.Detach(heap.Heap());
}

// Reads a text from the drawn scene, whether the path leads to the text field itself or to a
// composite whose first child is the field. The result "-" means that no scene, component or text
// was found, which keeps it apart from an empty text.
std::u16string TextAt(FeLayoutSceneLinked* scene, const FrontendEx::ComponentPath& path) {
    FeComponentBase* found = scene != nullptr ? scene->FindComponentByPath(path.GetIds(), path.GetCount()) : nullptr;
    auto* field = dynamic_cast<FeComponentTextField*>(found);
    if (auto* composite = dynamic_cast<FeComponentComposite*>(found); field == nullptr && composite != nullptr)
        field = dynamic_cast<FeComponentTextField*>(composite->GetFirstChild());
    return field != nullptr && field->GetText() != nullptr ? std::u16string(field->GetText()) : u"-";
}

TEST_F(FeBonfirePages, TheOfferingDialogOpensOnLayoutSixWithItsTitleAndTheHeldFuel) {
    ZKTest::MessageTexts texts;
    texts.Set(11, 99001, u"Offer what?");
    texts.Set(8, 60527000, u"Ember");
    texts.Set(8, 60151000, u"Effigy");
    // Set before the job is made, because the dialog's entries come from what is held at that
    // moment.
    world.held = {{60527000, 1}, {60151000, 2}};
    FeSceneTestBonfire scene;
    ASSERT_TRUE(scene.AttachLayout(heap.Heap(), &layout.file, 15));
    scene.SetModalJob(scene.GetWarehouse().MakeOfferingMenuJob());
    scene.Update(kFrame);
    auto* popup = dynamic_cast<FrontendEx::FexCommandSelectJob*>(scene.GetModalJob());
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(popup->GetDialog(), nullptr) << "the dialog's scene comes from the bonfire binder";
    FeLayoutSceneLinked* drawn = popup->GetDialog()->GetSceneHolder().GetScene();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->GetSceneId(), 6u);
    EXPECT_EQ(TextAt(drawn, FrontendEx::ComponentPath{99992544, 99992609, 99990002}), u"Offer what?");
    // The cells follow the order of the offerings, so 60527000 fills the first and 60151000 the
    // second.
    EXPECT_EQ(TextAt(drawn, FrontendEx::ComponentPath{99992544, 99992000, 99992609, 99990002}), u"Ember");
    EXPECT_EQ(TextAt(drawn, FrontendEx::ComponentPath{99992544, 99992032, 99992609, 99990002}), u"Effigy");
    // The dialog is dropped before the layout it draws from is detached.
    scene.ClearModalJob();
    scene.Detach(heap.Heap());
}

TEST_F(FeBonfirePages, TheFirstTestTabOpensTheLevelUpPageOnLayoutOneWithItsIconHelp) {
    // Comes before the scene is built, since the warehouse inside it takes the player's figures
    // when the page is made; currency added later would not be in the lines compared below.
    player.data->AddCurrency(5000);
    // Read back instead of taking 5000 for granted, so the comparison also holds if the player
    // starts with some currency.
    const zk_uint32 currency = player.data->GetCurrency();
    FeSceneTestBonfire scene;
    Warehouse& warehouse = scene.GetWarehouse();
    FeGroupTestBonfireLevelUp& page = warehouse.GetLevelUpPage();
    // The page starts from the player as the warehouse found it.
    EXPECT_EQ(static_cast<zk_uint32>(page.GetCurrencyLines().first), currency);
    FeGroupTestBonfireTop::TabList tabs;
    warehouse.GetTestTabs().BuildTabs(tabs);
    EXPECT_EQ(tabs[0].GetChildGroup(), &page);
    // Only the first tab leads to a page; the rest have no child group, so anything that follows a
    // tab must expect null.
    for (zk_uint32 i = 1; i < tabs.size(); ++i) EXPECT_EQ(tabs[i].GetChildGroup(), nullptr) << i;
    EXPECT_EQ(page.GetScene(), &warehouse.GetLevelUpScene());

    ASSERT_TRUE(scene.AttachLayout(heap.Heap(), &layout.file, 15));
    ASSERT_TRUE(scene.PushGroup(&warehouse.GetTestTabs()));
    scene.Update(kFrame);
    EXPECT_TRUE(scene.IsBusy()) << "the test tab menu holds the scene";
    // Deciding pushes the page at once, but its layout scene is looked for only after the next
    // update.
    warehouse.GetTestTabs().OnDecide();
    EXPECT_EQ(scene.GetTopGroup(), &page);
    scene.Update(kFrame);
    FeLayoutSceneLinked* drawn = warehouse.GetLevelUpScene().GetScene();
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->GetSceneId(), 1u);
    page.OnButton4000();
    EXPECT_EQ(scene.GetTopGroup(), &warehouse.GetLevelUpIconHelp());
    // The icon help is already the top group after the button; this update runs before the page is
    // asked whether the help is shown.
    scene.Update(kFrame);
    EXPECT_TRUE(page.IsIconHelpShown());

    // Detaching tears the long-lived pages down and lets the page's scene go.
    scene.RemoveGroup(&warehouse.GetLevelUpIconHelp());
    scene.RemoveGroup(&page);
    // The groups are removed from the top of the stack downwards: icon help, page, tabs. They
    // belong to the warehouse, so they are taken off the scene here and not freed, and can still
    // be asked about after Detach.
    scene.RemoveGroup(&warehouse.GetTestTabs());
    scene.Detach(heap.Heap());
    EXPECT_FALSE(warehouse.GetLevelUpScene().HasScene());
}

TEST_F(FeBonfirePages, WithoutThePlayersDataTheLevelUpPageIsStillMadeAndDrawsNothing) {
    // Must happen before the scene exists, so that the warehouse already finds null when it makes
    // the page.
    player.data.reset();
    FeSceneTestBonfire scene;
    ASSERT_TRUE(scene.AttachLayout(heap.Heap(), &layout.file, 15));
    FeGroupTestBonfireLevelUp& page = scene.GetWarehouse().GetLevelUpPage();
    ASSERT_TRUE(scene.PushGroup(&page));
    scene.Update(kFrame);
    EXPECT_FALSE(page.IsConfirmable());
    // Applying without player data has to return without touching any. No result is compared; the
    // test passes by getting through this call and the teardown.
    page.ApplyLevelUp();
    scene.RemoveGroup(&page);
    scene.Detach(heap.Heap());
}

}  // namespace FeBonfirePagesTest
