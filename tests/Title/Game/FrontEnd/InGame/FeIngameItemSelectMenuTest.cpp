// The in-game item selection menu and the item equip page over a generated layout (a grid of item
// cells) and the fake inventory: the dialog on top while open, the menu following a dialog closed
// from outside, the close's save request, and the page's title, list and prompt.
#include "Title/Source/Game/FrontEnd/InGame/FeIngameItemSelectMenu.h"

#include <gtest/gtest.h>

#include <vector>

#include "Fixtures/FloTreeWriter.h"
#include "Title/Game/FrontEnd/Layout/FeLayoutTestSupport.h"
#include "Title/Game/FrontEnd/support/FeDynamicHeapFixture.h"
#include "Title/Game/FrontEnd/support/FeItemTestSupport.h"
#include "Title/Source/Game/FrontEnd/FeCommandSound.h"
#include "Title/Source/Game/FrontEnd/InGame/FeGroupItemEquip.h"
#include "Title/Source/Game/FrontEnd/InGame/FeInGameMenuWorld.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"

namespace FeIngameItemSelectMenuTest {

// Steps the selection menu and the equip page frame by frame over a layout built in memory, and
// checks their state after each step. The fixture owns the layout, the fake world and a menu; the
// world and the Menu subclass record save requests and list refreshes instead of acting on them.
// Tests open a menu or page, run Update with an empty input, and close it again. TearDown closes a
// menu that a test left open.
constexpr zk_float32 kFrame = 1.0f / 30.0f;

class MenuLayout : public FrontendEx::FexLayoutResourceProxy {
public:
    MenuLayout() {
        using ZKTest::FloTreeGroup;
        using ZKTest::FloTreeLeaf;
        std::vector<ZKTest::FloTreeNode> cells;
        // Four cells with the ids 99992000 to 99992003, each holding one leaf of the same id.
        for (zk_uint32 c = 0; c < 4; ++c) cells.push_back(FloTreeGroup(99992000 + c, {FloTreeLeaf(99992544)}));
        ZKTest::FloTreeOptions options;
        options.labels = {102, 103, 104};
        bytes = ZKTest::WriteFloFile(ZKTest::FloTreeSpec({FloTreeGroup(99992574, cells)}, options));
        // The buffer is a member declared before the file, so it is destroyed after the file
        // attached to it.
        loaded = file.Attach(bytes.data(), static_cast<zk_uint32>(bytes.size()));
    }
    const FeLayoutFile* GetLayout() override { return loaded ? &file : nullptr; }

    std::vector<zk_uint8> bytes;
    FeLayoutFile file;
    bool loaded = false;
};

class SavingWorld : public FeInGameMenuWorld {
public:
    void RequestSave(zk_int32 code) override { saves.push_back(code); }
    std::vector<zk_int32> saves;
};

// The menu with the smallest page: no category, an empty list.
class Menu : public FeIngameItemSelectMenu {
public:
    Menu(const ItemMenuSetup& setup, FeInGameMenuWorld* world) : FeIngameItemSelectMenu(setup, nullptr, world) {}
    zk_uint8 GetCurrentCategory() const override { return 0; }
    // Records the policy and fills nothing, so a test can tell how often the list was refreshed
    // and how.
    void RefreshItemList(ItemSelectDialog::SelectionPolicy policy) override { policies.push_back(policy); }
    void RefreshView() override {}
    std::vector<ItemSelectDialog::SelectionPolicy> policies;
};

class MenuFixture : public FeItemTest::ItemFixture {
protected:
    void SetUp() override {
        ItemFixture::SetUp();
        ASSERT_TRUE(layout.loaded);
        // Uses up a sound still pending, so that it cannot be taken for one the test causes.
        PlayPendingCommandSound();
        ItemMenuSetup setup;
        setup.layoutSource = &layout;
        menu = std::make_unique<Menu>(setup, &world);
    }
    void TearDown() override {
        // The close comes while the world and layout still exist, since closing requests a save
        // from the world.
        if (menu->IsActiveNext()) menu->Close();
        menu.reset();
        ItemFixture::TearDown();
    }

    // Members are destroyed in reverse order, so the menu goes before the world, layout, system
    // and heaps it depends on.
    FeJobTest::FeDynamicHeapFixture heaps;
    FeLayoutTestSupport::SystemOnHeap system;
    MenuLayout layout;
    SavingWorld world;
    std::unique_ptr<Menu> menu;
};

TEST_F(MenuFixture, OpeningPutsTheDialogOnTopWithAFreshListAndClosingRequestsSaveTenUnchanged) {
    menu->Open();
    menu->Update(kFrame, FeMenuInput());
    EXPECT_EQ(menu->GetTopGroup(), &menu->GetDialog());
    EXPECT_EQ(menu->GetActiveDialog(), &menu->GetDialog());
    // Compares the whole list, so a second refresh during opening would fail as well as a wrong
    // policy.
    EXPECT_EQ(menu->policies, (std::vector<ItemSelectDialog::SelectionPolicy>{ItemSelectDialog::kSelectFirst}));
    EXPECT_TRUE(world.saves.empty());

    menu->Close();
    EXPECT_EQ(world.saves, (std::vector<zk_int32>{FeIngameItemSelectMenu::kCloseSaveCode}));
    EXPECT_EQ(menu->GetActiveDialog(), nullptr);
    // A further frame after the close must not request the save again.
    menu->Update(kFrame, FeMenuInput());
    EXPECT_EQ(world.saves.size(), 1u);
}

TEST_F(MenuFixture, ADialogClosedFromOutsideClosesTheMenuInItsNextFrame) {
    menu->Open();
    menu->Update(kFrame, FeMenuInput());
    // Goes past the menu straight to its dialog, so the menu still counts as active until its own
    // updates notice.
    menu->GetDialog().Close();
    EXPECT_TRUE(menu->IsActiveNext());
    // The menu window drops the closed dialog in its own update; the next frame finds no window.
    for (int frame = 0; frame < 3 && menu->IsActiveNext(); ++frame) menu->Update(kFrame, FeMenuInput());
    EXPECT_FALSE(menu->IsActiveNext());
    // The literal 10 pins the value of the code, which the test above compares only by its
    // constant.
    EXPECT_EQ(world.saves, (std::vector<zk_int32>{10}));
}

TEST(FeItemEquipTitle, EachSlotGroupHasItsTitle) {
    // Slots 16 and 19 share a title while 20 has its own, so a group ends between them. Slots 10
    // and 30 belong to no titled group and give 0.
    const std::pair<zk_int32, zk_int32> cases[] = {
        {16, 2211010}, {19, 2211010}, {20, 2211016}, {1, 2211007}, {5, 2211009}, {0, 2211004},
        {4, 2211006},  {6, 2211000},  {9, 2211003},  {12, 2211012}, {15, 2211015}, {10, 0}, {30, 0},
    };
    for (const auto& [slot, title] : cases) EXPECT_EQ(FeItemEquipTitleOf(slot), title) << slot;
}

TEST_F(MenuFixture, TheItemEquipPageListsTheSlotsItemsUnderItsTitleAndItsPromptLeadsTheCommands) {
    FeGroupItemEquip page(&layout, 16, nullptr);
    EXPECT_EQ(page.GetSetup().title.id, 2211010);
    EXPECT_EQ(page.GetSetup().helpA.id, FeGroupItemEquip::kHelpTextId);
    EXPECT_EQ(page.GetCurrentCategory(), 2);
    const FrontendEx::FexCommandList& commands = page.GetCommands();
    // Stops the test before entry 0 is read from an empty list. More than one entry means the
    // page's prompt joins other commands and does not replace them.
    ASSERT_GT(commands.GetCount(), 1);
    EXPECT_EQ(commands.GetEntry(0).key->inputMask, FeGroupItemEquip::kDecideBit);
    EXPECT_EQ(commands.GetEntry(0).key->label.id, 10001);
    EXPECT_EQ(page.GetPanel().GetComponent(), &page.GetEquipComponent());

    page.Open();
    page.Update(kFrame, FeMenuInput());
    EXPECT_EQ(page.GetPanel().GetPage(), 5);
    page.Close();
    EXPECT_FALSE(page.GetPanel().GetScene().HasScene());
}

TEST_F(MenuFixture, AnEquipThePlayerCannotMakeFailsWithTheRefusalSoundAndThePageStays) {
    // No local player: equipment cannot change now, so the equip job fails at once.
    FeGroupItemEquip page(&layout, 16, nullptr);
    page.Open();
    page.Update(kFrame, FeMenuInput());
    // Clears what opening the page may have left pending, so the check below sees the sound of the
    // equip.
    PlayPendingCommandSound();
    page.EquipSelected();
    // Without this check a job that never started would skip the loop and pass the null check
    // after it.
    ASSERT_NE(page.GetModalJob(), nullptr);
    // The limit of five frames makes a job that never ends fail the test instead of hanging it.
    for (int frame = 0; frame < 5 && page.GetModalJob() != nullptr; ++frame) page.Update(kFrame, FeMenuInput());
    EXPECT_EQ(page.GetModalJob(), nullptr);
    EXPECT_EQ(GetPendingCommandSound().number, FeGroupItemEquip::kSoundRefused);
    EXPECT_EQ(GetPendingCommandSound().priority, FeCommandSE::kTablePriority + 1);
    EXPECT_TRUE(page.IsActiveNext());
    page.Close();
}

}  // namespace FeIngameItemSelectMenuTest
