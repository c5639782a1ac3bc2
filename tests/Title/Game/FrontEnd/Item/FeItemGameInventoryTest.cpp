// The menus' item references over the game's own inventory: the game data manager's ItemInventory2
// in a game in play, with stackable items in its bag (the items' list, property code 700).
#include <gtest/gtest.h>

#include "Title/App/GameTestSupport.h"
#include "Title/Game/Item2/HeldItemsTestSupport.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemDataRepository.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemInventory.h"
#include "Title/Source/Game/FrontEnd/Item/FeItemReference.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"
#include "Title/Source/Game/World/Manager/GameManagerImp.h"

namespace FeItemGameInventoryTest {

class FeItemGameInventoryTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        game = StartInPlay();
        ASSERT_NE(game, nullptr);
        SetFeItemMenuContext(&context);
    }
    void TearDown() override {
        SetFeItemMenuContext(nullptr);
        GameTest::TearDown();
    }
    GameManagerImp* game = nullptr;
    FeItemMenuContext context{nullptr, nullptr};
};

TEST_F(FeItemGameInventoryTest, ListsAndQueriesReadTheBag) {
    HeldItemsTestSupport::HeldItems held(game->GetGameDataManager(), {70, 71});
    ASSERT_TRUE(held.IsReady());
    ASSERT_TRUE(held.Hold(70, 5));
    ASSERT_TRUE(held.Hold(71, 3));
    EXPECT_EQ(FeItemReference::CountList(&context, 700), 2);

    FeItemReference cursor = FeItemReference::OpenList(&context, 700);
    ASSERT_TRUE(cursor.IsValid());
    const zk_int32 first = cursor.GetDisplayItemId();
    EXPECT_EQ(cursor.GetItemType(), 8);
    EXPECT_EQ(cursor.GetCategory(), 4);
    EXPECT_EQ(cursor.GetAmountHeld(), first == 70 ? 5 : 3);
    EXPECT_EQ(cursor.GetValueI(80), first == 70 ? 5 : 3);  // the entry's quantity
    EXPECT_EQ(cursor.GetAmountLimit(), 99);                // the row's maximum count
    const FeItemData data = cursor.Resolve();
    ASSERT_TRUE(data.IsValid());
    EXPECT_EQ(data.figures.itemId, first);
    EXPECT_EQ(data.figures.itemType, 8);
    EXPECT_EQ(cursor.HasStateMark(), false);  // not equipped
    cursor.MoveTo(1);
    ASSERT_TRUE(cursor.IsValid());
    EXPECT_EQ(cursor.GetDisplayItemId(), first == 70 ? 71 : 70);
    cursor.MoveTo(0);
    EXPECT_EQ(cursor.GetDisplayItemId(), first);
    cursor.MoveTo(2);
    EXPECT_FALSE(cursor.IsValid());

    // A slot key finds the same entry; the inventory's menu tab of items lists both.
    FeItemSlotKey key;
    key.kind = FeItemContent::kInventory;
    key.slot = FeItemReference::OpenList(&context, 700).GetSlot();
    EXPECT_EQ(FeItemReference::FromSlot(key).GetDisplayItemId(), first);
    // Equipping it into the first quick slot (inventory slot 18) marks it.
    EXPECT_TRUE(FeItemReference::FromSlot(key).Equip(18));
    EXPECT_EQ(FeItemEquipmentSlotKey(18).slot, key.slot);
    EXPECT_TRUE(FeItemReference::FromSlot(key).HasStateMark());
    EXPECT_EQ(FeItemReference::FromEquipped(&context, 4, 0).GetSlot(), key.slot);
    FeItemUnequipSlot(18);
    EXPECT_EQ(FeItemEquipmentSlotKey(18).slot, 0xFFFF);
    // The game's front-end manager holds the dynamic heap the repository is made on.
    FeItemDataRepository::Pointer repository = FeItemDataRepository::CreateInventory();
    ASSERT_TRUE(repository);
    ASSERT_EQ(repository->GetTab(0).code, 700);
    static FeItemList list;
    repository->BuildList(0, list);
    EXPECT_EQ(list.count, 2);
}

TEST_F(FeItemGameInventoryTest, WithoutAnInventoryEverythingIsEmpty) {
    game->GetGameDataManager()->ReleaseInventory();
    EXPECT_EQ(FeItemReference::CountList(&context, 700), 0);
    EXPECT_FALSE(FeItemReference::OpenList(&context, 700).IsValid());
    FeItemSlotKey key;
    key.slot = 0;
    EXPECT_FALSE(FeItemReference::FromSlot(key).IsValid());
    EXPECT_FALSE(FeItemIsUsePending());
}

}  // namespace FeItemGameInventoryTest
