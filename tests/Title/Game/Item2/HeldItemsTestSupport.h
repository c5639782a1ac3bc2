// Items the game's own item inventory holds, for tests of its callers: the game data manager's
// parameter container gets a small catalogue of stackable items (ItemTypeParam kind 8, at most 99
// a stack, movable to the warehouse), and the items go into the inventory's bag (the inventory is
// created when the game has none yet). Item kFlask, when listed, is the flask (item type 450), its
// two levels bounded by 0 and kMaxFlaskLevel. The tables are released when the object goes.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Title/Game/Item2/ItemTableTestSupport.h"
#include "Title/Source/Game/Item2/ItemInventory2.h"
#include "Title/Source/Game/Item2/ItemInventory2Manager.h"
#include "Title/Source/Game/World/Data/GameDataManager.h"

namespace HeldItemsTestSupport {

class HeldItems {
public:
    static constexpr zk_int32 kType = 9;
    static constexpr zk_int32 kFlask = 4500;
    static constexpr zk_int32 kFlaskType = 450;
    static constexpr zk_uint8 kMaxFlaskLevel = 20;

    // A world whose game has not reached the state that creates the inventory gets it now.
    HeldItems(GameDataManager* data, const std::vector<zk_int32>& itemIds)
        : m_inventory(Created(data)), m_tables(data != nullptr ? &data->GetItemParams() : nullptr) {
        using ItemTableTestSupport::Row;
        using ItemTableTestSupport::WriteItemTable;
        using T = Item2ParamContainer;
        std::vector<ZKTest::ChrParamRow> items{Row(T::kItemParam, 0)};
        bool flask = false;
        for (zk_int32 id : itemIds) {
            flask = flask || id == kFlask;
            items.push_back(Row(T::kItemParam, static_cast<zk_uint32>(id))
                                .Set(ItemParamRow::kItemClass, zk_uint8{8})
                                .Set(ItemParamRow::kItemTypeId, id == kFlask ? kFlaskType : kType)
                                .Set(ItemParamRow::kItemUsageId, kType)
                                .Set(ItemParamRow::kMaxCount, zk_uint16{99})
                                .Set(ItemParamRow::kFlags, zk_uint8{8}));
        }
        std::vector<ZKTest::ChrParamRow> types{Row(T::kItemTypeParam, 0)};
        for (zk_int32 type : {kType, kFlaskType})
            types.push_back(Row(T::kItemTypeParam, static_cast<zk_uint32>(type))
                                .Set(ItemTypeParamRow::kKind, zk_uint8{8})
                                .Set(ItemTypeParamRow::kMoveFlags, zk_uint8{2}));
        m_installed = m_tables.Install(T::kItemParam, WriteItemTable(items)) &&
                      m_tables.Install(T::kItemTypeParam, WriteItemTable(types)) &&
                      m_tables.Install(T::kItemUsageParam,
                                       WriteItemTable({Row(T::kItemUsageParam, 0), Row(T::kItemUsageParam, kType)}));
        // The items' list and the warehouse's: the bag's list 0 of property codes 700 and 2000.
        std::vector<ZKTest::ChrParamRow> menu;
        for (zk_uint32 code : {0u, 700u, 2000u})
            menu.push_back(Row(T::kMenuCategoryIconParam, code)
                               .Set(MenuCategoryIconRow::kBagList, zk_uint8{0})
                               .Set(MenuCategoryIconRow::kCofferList, zk_uint8{255})
                               .Set(MenuCategoryIconRow::kShopList, zk_uint8{255}));
        m_installed = m_installed && m_tables.Install(T::kMenuCategoryIconParam, WriteItemTable(menu));
        if (flask) {
            std::vector<ZKTest::ChrParamRow> bounds;
            for (zk_uint32 property : {0u, 1u})
                bounds.push_back(Row(T::kCordialFlaskMaxReinforceParam, property)
                                     .Set(CordialFlaskMaxReinforceRow::kMaxLevel, kMaxFlaskLevel));
            m_installed = m_installed && m_tables.Install(T::kCordialFlaskMaxReinforceParam, WriteItemTable(bounds));
        }
        if (m_inventory != nullptr) m_inventory->Reset();
    }
    ~HeldItems() {
        if (m_inventory != nullptr) m_inventory->Reset();
    }
    HeldItems(const HeldItems&) = delete;
    HeldItems& operator=(const HeldItems&) = delete;

    bool IsReady() const { return m_installed && m_inventory != nullptr && m_inventory->IsInitialized(); }
    // Puts count pieces into the bag, then moves stored of them into the warehouse.
    bool Hold(zk_int32 itemId, zk_int32 count, zk_int32 stored = 0) {
        if (!IsReady() || !m_inventory->AcquireItem(itemId, count)) return false;
        if (stored == 0) return true;
        const InventoryEntry* entry = m_inventory->GetManager()->GetBag().GetLastAdded();
        return entry != nullptr && m_inventory->MoveEntry(entry->recordIndex, stored);
    }
    ItemInventory2* GetInventory() const { return m_inventory; }

    // The game data manager's inventory, created when it has none yet.
    static ItemInventory2* Created(GameDataManager* data) {
        if (data != nullptr && data->GetItemInventory() == nullptr) data->CreateInventory();
        return data != nullptr ? data->GetItemInventory() : nullptr;
    }

private:
    ItemInventory2* m_inventory;
    ItemTableTestSupport::ItemTableInstaller m_tables;
    bool m_installed = false;
};

}  // namespace HeldItemsTestSupport
