// Reads arbitrary bytes as one of the ten item tables (chosen by the first byte) and drives the
// item parameter cursor and the item lists over it: selections by every row id the table holds
// and a few edge ids, the row getters, adding, restoring, finding and counting entries in each
// kind of list, the flask's operations and the shop's lines. A table whose rows are shorter than
// the fields read is refused and selects nothing; every row the cursor hands out lies inside an
// accepted table with its row size; nothing reads past the end.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/FrameworkResourceModule.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"
#include "Title/Source/Game/Item2/List/ItemInventory2Lists.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace ItemInventoryFuzz {

// The row lies inside the table with its row size.
void CheckRow(const Item2ParamContainer& container, Item2ParamContainer::Table table, const void* row) {
    if (row == nullptr) return;
    const ParamTable view = container.GetTable(table).View();
    const zk_size_t size = Item2ParamContainer::GetRowSize(table);
    if (!view.IsLoaded() || ParamRowCheck::Bound(view, row, size) == nullptr) std::abort();
}

}  // namespace ItemInventoryFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using T = Item2ParamContainer;
    if (size < 1 || size > (1u << 20)) return 0;
    static const bool registered = [] {
        ZKRF::RegisterReflectionModule();
        RegisterFrameworkResourceModule();
        AppLog::SetEnabled(false);
        return true;
    }();
    (void)registered;
    const auto table = static_cast<T::Table>(data[0] % T::kTableCount);
    std::vector<std::uint8_t> image(data + 1, data + size);

    ZKKR::ZKAllocator* heap = ZKKR::GetFallbackHeap();
    AppResourceManager resources(heap, heap);
    Item2ParamContainer container;
    ItemParamCursor cursor(&container);
    container.LoadTables(&resources);
    ParamFileResourceObject* file = container.GetTable(table).GetResource();
    if (file == nullptr) std::abort();
    file->SetCopy(false);
    if (file->OnFileRead(image.data(), static_cast<zk_uint32>(image.size()))) file->SetLoadState(kResourceLoadLoaded);

    std::vector<zk_int32> ids = {0, 1, -1, 450, 3251000, static_cast<zk_int32>(0x80000000u)};
    const ParamTable rows(file->GetMemory().GetData(), file->GetMemory().GetSize());
    for (zk_int32 i = 0; i < rows.GetRowCount() && i < 24; ++i) {
        const ParamRowView row = rows.GetRow(i);
        if (!row.IsEmpty()) ids.push_back(static_cast<zk_int32>(row.id));
    }

    zk_uint8 records[16 * 16] = {};
    InventoryEntry entries[16];
    for (zk_int16 i = 0; i < 16; ++i) entries[i].recordIndex = i;
    // Restored entries stay linked into their list until it goes, so they live as long as it.
    InventoryEntry restored[4];
    ItemInventory2EquipList equipment;
    ItemInventory2NormalList normal;
    ItemInventory2SpellList spells;
    ItemInventory2RepositoryList warehouse;
    equipment.Initialize(&cursor, {records, 16}, nullptr, 10, 0, 0);
    normal.Initialize(&cursor, {records, 16}, nullptr, 700, 0, 0);
    spells.Initialize(&cursor, {records, 16}, nullptr, 800, 0, 0);
    warehouse.Initialize(&cursor, {records, 16}, nullptr, 2000, 0, 0);
    ShopLineList shop;
    shop.Initialize(&cursor);
    ShopLine lines[8];
    zk_int32 used = 0;
    zk_int32 lineCount = 0;
    for (zk_int32 id : ids) {
        cursor.SelectItem(id);
        ItemInventoryFuzz::CheckRow(container, T::kItemParam, cursor.ItemRow());
        ItemInventoryFuzz::CheckRow(container, T::kItemTypeParam, cursor.TypeRow());
        ItemInventoryFuzz::CheckRow(container, T::kItemUsageParam, cursor.UsageRow());
        ItemInventoryFuzz::CheckRow(container, T::kItemParam, cursor.GetItemRow(id));
        cursor.GetItemTypeRow(id);
        cursor.GetItemUsageRow(id);
        cursor.SelectMenuCategory(id);
        ItemInventoryFuzz::CheckRow(container, T::kMenuCategoryIconParam, cursor.MenuCategoryRow());
        cursor.SelectFlaskLvDataRow(id);
        ItemInventoryFuzz::CheckRow(container, T::kCordialFlaskLvDataParam, cursor.FlaskLvDataRow());
        container.FindItemLotOtherRow(id);
        if (lineCount < 8) shop.AppendLine(&lines[lineCount++], id, 1);
        if (used + 4 > 16) continue;
        ItemAddRequest request;
        request.itemId = id;
        request.count = 200;
        request.durability = 50.0f;
        request.upgradeLevel = static_cast<zk_uint8>(id);
        request.customAttribute = static_cast<zk_uint8>(id);
        equipment.Add(&entries[used], request);
        normal.Add(&entries[used + 1], request);
        normal.Merge(&entries[used + 1], request);
        spells.Add(&entries[used + 2], request);
        zk_int16 count = 3;
        warehouse.Adopt(&entries[used + 3], &entries[used + 1], count);
        equipment.SetReinforceLevel(&entries[used], 3);
        spells.AddUses(&entries[used + 2], 2);
        normal.SetFlaskLevel(kFlaskPropertyUses, id);
        normal.SetFlaskLevel(kFlaskPropertyEffect, id);
        normal.UseFlaskCharge();
        normal.GetFlaskEffect();
        normal.IsFlaskLevelAtMaximum(kFlaskPropertyUses);
        ItemSearchRequest search;
        search.itemId = id;
        for (zk_uint8 mode = 0; mode < 5; ++mode) {
            search.mode = mode;
            InventoryEntry* out = nullptr;
            normal.Find(&out, search);
        }
        zk_int32 total = 0, found = 0;
        normal.CountInList(total, found, id);
        used += 4;
    }
    normal.RefillFlask();
    spells.RestoreUsesPercent(50, 1);
    for (zk_int32 i = 0; i < 4; ++i) {
        restored[i].recordIndex = static_cast<zk_int16>(i);
        normal.Restore(&restored[i], records + 16 * i);
    }
    for (const InventoryEntry& entry : restored) {
        ItemSearchRequest search;
        search.itemId = entry.itemId;
        InventoryEntry* out = nullptr;
        normal.Find(&out, search);
        zk_int32 total = 0, found = 0;
        normal.CountInList(total, found, entry.itemId);
    }
    container.ReleaseTables();
    return 0;
}
