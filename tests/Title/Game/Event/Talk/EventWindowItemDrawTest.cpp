// Event item draws on the real lots and inventory: a lot is rolled into the item-get window and
// the bag, and a set the inventory has no room for is refused whole (nothing added, no window).
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "Title/Game/FrontEnd/support/FeGameHud.h"
#include "Title/Game/Item2/BagTestCatalogue.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Item2/ItemInventory2Manager.h"
#include "Title/Source/Game/Map/ItemPack/MapItemLot.h"

namespace EventWindowItemDrawTest {

using namespace BagTestCatalogue;

// Kept items (the inventory adds only those): the catalogue's herb and grass, and one of at most 10.
constexpr zk_int32 kLimited = 204;
constexpr zk_uint8 kKept = 8;

class Windows : public EventWindowManager {
public:
    FeManager* GetFrontEnd() const override { return frontEnd; }
    ItemInventory2* GetInventory() const override { return inventory; }
    FeManager* frontEnd = nullptr;
    ItemInventory2* inventory = nullptr;
};

// The "Other" lot rows by id, rolled against the test's inventory.
class Lots : public MapItemLotServices {
public:
    const void* FindLotRow(zk_int32 lotType, zk_int32 lotId, zk_size_t* bytes) const override {
        auto it = rows.find(lotId);
        if (lotType != kMapItemLotOther || it == rows.end()) return nullptr;
        if (bytes != nullptr) *bytes = it->second.size();
        return it->second.data();
    }
    bool HasInventory() const override { return inventory != nullptr; }
    bool PlayerHasItem(zk_uint32 itemId) const override {
        return inventory->IsUniqueItemHeld(static_cast<zk_int32>(itemId));
    }
    zk_float32 GetItemValue(zk_uint32) const override { return 0.0f; }
    // A take-all lot of the items, each of the count.
    void AddTakeAll(zk_int32 lotId, const std::vector<std::pair<zk_int32, zk_uint8>>& items) {
        std::vector<zk_uint8> row(MapItemLotRow::kByteSize, 0);
        row[0] = MapItemLotRow::kTakeAll;
        row[1] = 1;
        for (zk_size_t slot = 0; slot < items.size(); ++slot) {
            row[4 + slot] = items[slot].second;
            row[34 + slot] = 1;
            ZKUT::StoreLittleEndian32(row.data() + 44 + 4 * slot, static_cast<zk_uint32>(items[slot].first));
        }
        rows[lotId] = row;
    }
    ItemInventory2* inventory = nullptr;
    std::map<zk_int32, std::vector<zk_uint8>> rows;
};

class EventItemDrawTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        ASSERT_TRUE(itemTables.Install(
            T::kItemParam, WriteItemTable({Row(T::kItemParam, 0), Item(kGrass, 8, 8, 4).Set(ItemParamRow::kFlags, kKept),
                                           Item(kHerb, 8, 9, 99).Set(ItemParamRow::kFlags, kKept),
                                           Item(kLimited, 8, 9, 10).Set(ItemParamRow::kFlags, kKept)})));
        inventory = std::make_unique<ItemInventory2>(ZKKR::GetFallbackHeap(), &container);
        ASSERT_TRUE(inventory->Initialize());
        lots.inventory = inventory.get();
        MapItemLot::SetServices(&lots);
        ASSERT_TRUE(front.ready);
        windows.frontEnd = &frontEnd;
        windows.inventory = inventory.get();
        windows.Start();
    }
    void TearDown() override {
        MapItemLot::SetServices(nullptr);
        inventory.reset();
        CatalogueTest::TearDown();
    }

    // The front end whose HUD records the picked-up items notices.
    FeHudTest::ManagerWithHud front;
    FeManager& frontEnd = front.manager;
    const std::vector<FeAdoptionItemList>& notices = front.hud.scenes.adoptionLists;
    Windows windows;
    Lots lots;
    std::unique_ptr<ItemInventory2> inventory;
};

TEST_F(EventItemDrawTest, ALotIsDrawnIntoTheBagAndShown) {
    lots.AddTakeAll(4000, {{kHerb, 2}, {kGrass, 1}});
    ASSERT_TRUE(windows.ShowItemLotReward({4000, 0}, 1));
    EXPECT_EQ(inventory->CountHeld(kHerb, 3), 2);
    EXPECT_EQ(inventory->CountHeld(kGrass, 3), 1);
    ASSERT_EQ(notices.size(), 1u);
    ASSERT_EQ(notices[0].count, 2);
    EXPECT_EQ(notices[0].entries[0].itemId, kHerb);
    EXPECT_EQ(notices[0].entries[0].count, 2);
    EXPECT_TRUE(frontEnd.IsAdoptionItemShown());
    EXPECT_EQ(windows.GetItemDrawsGiven(), 1);
    // A lot that does not exist is an empty draw: nothing shown, nothing counted.
    EXPECT_FALSE(windows.ShowItemLotReward({4001, 0}, 1));
    EXPECT_EQ(windows.GetItemDrawsGiven(), 1);
}

TEST_F(EventItemDrawTest, ADrawAFullInventoryHasNoRoomForIsRefusedWhole) {
    // The bag holds the most of the item it may: one more does not fit on its stack, and the lot's other item
    // is not given alone.
    ASSERT_TRUE(inventory->AcquireItem(kLimited, 10));
    lots.AddTakeAll(4000, {{kHerb, 1}, {kLimited, 1}});
    EXPECT_FALSE(windows.ShowItemLotReward({4000, 0}, 1));
    EXPECT_EQ(inventory->GetResult() & ItemInventoryResult::kStackDoesNotFit, ItemInventoryResult::kStackDoesNotFit);
    EXPECT_EQ(inventory->CountHeld(kHerb, 3), 0);
    EXPECT_EQ(inventory->CountHeld(kLimited, 3), 10);
    EXPECT_TRUE(notices.empty());
    EXPECT_FALSE(frontEnd.IsAdoptionItemShown());
    EXPECT_EQ(windows.GetItemDrawsGiven(), 0);
    // The preview (mode 2) asks no inventory and adds nothing.
    EXPECT_TRUE(windows.ShowItemLotPreview({4000, 0}, EventWindowAnchor()));
    EXPECT_EQ(inventory->CountHeld(kHerb, 3), 0);
}

}  // namespace EventWindowItemDrawTest
