#include "Title/Source/Game/Item2/ItemDetailRecord.h"

#include <cstring>

#include "Title/Source/Game/Item2/Item2ParamContainer.h"
#include "Title/Source/Game/Item2/ItemInventory2BasicTypes.h"
#include "Title/Source/Game/Item2/ItemParamCursor.h"
#include "Title/Source/Game/Item2/List/ItemInventory2EachList.h"

namespace ItemDetailFill {

void Clear(ItemDetailRecord& record) { std::memset(&record, 0, sizeof(record)); }

void FillCommon(ItemDetailRecord& record, const InventoryEntry& entry, ItemParamCursor& cursor) {
    record.itemId = entry.itemId;
    record.sortKey = entry.sortKey;
    const void* item = cursor.GetItemRow(entry.itemId);
    record.ownParameterId = 0;
    constexpr ParamRowField<zk_int32> kSubParameters[] = {ItemParamRow::kWeaponParamId, ItemParamRow::kArmorParamId,
                                                          ItemParamRow::kArrowParamId,  ItemParamRow::kRingParamId,
                                                          ItemParamRow::kSpellParamId,  ItemParamRow::kGestureParamId};
    for (const ParamRowField<zk_int32>& field : kSubParameters) {
        const zk_int32 id = item != nullptr ? ReadRow(item, field) : 0;
        if (id >= 1) {
            record.ownParameterId = id;
            break;
        }
    }
    record.parameterWord = 0;
    record.durability = 0.0f;
    record.maxDurability = 0.0f;
    record.recordIndex = static_cast<zk_uint16>(entry.recordIndex);
    record.count = 1;
    record.gauge = 255;
    const void* type = cursor.GetItemTypeRow(entry.itemId);
    const zk_int32 typeIndex = type != nullptr ? GetItemTypeIndex(ReadRow(type, ItemTypeParamRow::kKind)) : 0;
    record.itemTypeIndex = static_cast<zk_uint8>(typeIndex < 0 ? 0 : typeIndex);
    record.upgradeByte = 0;
    record.attributeByte = 0;
    record.itemClass = item != nullptr ? ReadRow(item, ItemParamRow::kItemClass) : 0;
    record.usability = 3;
    const zk_uint16 maximum = item != nullptr ? ReadRow(item, ItemParamRow::kMaxCount) : 0;
    record.flags = maximum > 1 ? ItemDetailRecord::kStackable : 0;
}

void FillWeight(ItemDetailRecord& record, ItemParamCursor& cursor) {
    const void* item = cursor.GetItemRow(record.itemId);
    const zk_uint16 maximum = item != nullptr ? ReadRow(item, ItemParamRow::kMaxCount) : 0;
    record.weight = maximum > 0 ? ReadRow(item, ItemParamRow::kDetailValue) / static_cast<zk_float32>(maximum) : 0.0f;
}

void ApplyCountRule(ItemDetailRecord& record, ItemParamCursor& cursor, bool keepFlag) {
    const void* item = cursor.GetItemRow(record.itemId);
    const zk_uint16 maximum = item != nullptr ? ReadRow(item, ItemParamRow::kMaxCount) : 0;
    if (maximum <= 1 || record.count <= 1) return;
    const void* usage = keepFlag ? cursor.GetItemUsageRow(record.itemId) : nullptr;
    const bool keep = usage != nullptr && (ReadRow(usage, ItemUsageParamRow::kUseFlags) & 4u) != 0;
    if (!keep) record.count = 1;
}

}  // namespace ItemDetailFill
