#include "Fixtures/SampleWorldStartingItems.h"

#include <utility>
#include <vector>

#include "Title/Source/Game/Character/Model/Asm/ChrAsmResource.h"
#include "Title/Source/Game/Item2/Item2ParamContainer.h"

namespace ZKTest {

namespace SampleWorldStartingItemsParts {

// WeaponParam and ArmorParam: the maximum durability (float); ArmorParam: the part the inventory
// files the armour under (byte 5: 1 head, 2 body, 3 arms, 4 legs).
constexpr zk_uint32 kWeaponMaxDurabilityAt = 40;
constexpr zk_uint32 kArmourMaxDurabilityAt = 56;
constexpr zk_uint32 kArmourInventoryPartAt = 5;
// The bare body's part (the model's numbering) and model.
constexpr zk_uint8 kBodyPart = 2;
constexpr zk_uint16 kBareBodyModelId = 1001;

// PlayerStatusParam: the right hand's first weapon (slot 1), the body armour (slot 7), the first
// item slot (slot 20) and its count.
constexpr zk_uint32 kRightWeaponAt = 136;
constexpr zk_uint32 kBodyArmourAt = 164;
constexpr zk_uint32 kFirstItemAt = 36;
constexpr zk_uint32 kFirstItemCountAt = 76;

// ItemParam classes and ItemTypeParam kinds (each type id names its kind's row).
constexpr zk_uint8 kWeaponClass = 0;
constexpr zk_uint8 kBodyArmourClass = 3;
constexpr zk_uint8 kConsumableClass = 8;
constexpr zk_int32 kWeaponType = 10;
constexpr zk_int32 kArmourType = 20;
constexpr zk_int32 kConsumableType = 30;
constexpr zk_uint8 kWeaponKind = 3;
constexpr zk_uint8 kArmourKind = 5;
constexpr zk_uint8 kConsumableKind = 8;
// ItemParam flags: the item is kept between plays and may be stored.
constexpr zk_uint8 kItemFlags = 1u << 2 | 1u << 3;
// The bag's list 0 for the property codes the three are filed under: a weapon of no weapon type
// (code 0), a body armour (410) and an item (700). 255: no list.
constexpr zk_uint32 kMenuCodes[3] = {0, 410, 700};
constexpr zk_uint8 kNoList = 255;

ChrParamRow ItemRow(zk_int32 id, zk_size_t size, zk_uint8 itemClass, zk_int32 type, zk_uint16 maximum) {
    ChrParamRow row(static_cast<zk_uint32>(id), static_cast<zk_uint32>(size));
    row.Set(ItemParamRow::kItemClass, itemClass)
        .Set(ItemParamRow::kItemTypeId, type)
        .Set(ItemParamRow::kMaxCount, maximum)
        .Set(ItemParamRow::kFlags, kItemFlags);
    return row;
}

}  // namespace SampleWorldStartingItemsParts

ChrParamRow SampleStartingWeaponRow(const ChrParamRow& bareHand) {
    ChrParamRow row = bareHand;
    row.id = static_cast<zk_uint32>(kSampleStartingWeaponId);
    row.F32(SampleWorldStartingItemsParts::kWeaponMaxDurabilityAt, kSampleStartingDurability);
    return row;
}

ChrParamRow SampleStartingArmourRow(zk_uint32 size) {
    using namespace SampleWorldStartingItemsParts;
    ChrParamRow row(static_cast<zk_uint32>(kSampleStartingArmourId), size);
    row.U8(ChrAsmResource::kArmourPartAt, kBodyPart)
        .U16(ChrAsmResource::kArmourModelIdAt, kBareBodyModelId)
        .U8(kArmourInventoryPartAt, kBodyPart)
        .F32(kArmourMaxDurabilityAt, kSampleStartingDurability);
    return row;
}

void SetSampleStartingEquipment(ChrParamRow& status) {
    using namespace SampleWorldStartingItemsParts;
    status.I32(kRightWeaponAt, kSampleStartingWeaponItem)
        .I32(kBodyArmourAt, kSampleStartingArmourItem)
        .I32(kFirstItemAt, kSampleStartingConsumableItem)
        .U16(kFirstItemCountAt, static_cast<zk_uint16>(kSampleStartingConsumableCount));
}

std::vector<ChrParamRow> SampleStartingItemRows(zk_int32 table, zk_size_t rowSize) {
    using namespace SampleWorldStartingItemsParts;
    using T = Item2ParamContainer;
    std::vector<ChrParamRow> rows;
    switch (table) {
        case T::kItemParam:
            rows.push_back(ItemRow(kSampleStartingWeaponItem, rowSize, kWeaponClass, kWeaponType, 1)
                               .Set(ItemParamRow::kWeaponParamId, kSampleStartingWeaponId));
            rows.push_back(ItemRow(kSampleStartingArmourItem, rowSize, kBodyArmourClass, kArmourType, 1)
                               .Set(ItemParamRow::kArmorParamId, kSampleStartingArmourId));
            rows.push_back(ItemRow(kSampleStartingConsumableItem, rowSize, kConsumableClass, kConsumableType, 99));
            break;
        case T::kItemTypeParam:
            for (const auto& [type, kind] : {std::pair{kWeaponType, kWeaponKind}, std::pair{kArmourType, kArmourKind},
                                             std::pair{kConsumableType, kConsumableKind}}) {
                ChrParamRow row(static_cast<zk_uint32>(type), static_cast<zk_uint32>(rowSize));
                rows.push_back(row.Set(ItemTypeParamRow::kKind, kind));
            }
            break;
        case T::kMenuCategoryIconParam:
            for (const zk_uint32 code : kMenuCodes) {
                ChrParamRow row(code, static_cast<zk_uint32>(rowSize));
                rows.push_back(row.Set(MenuCategoryIconRow::kBagList, zk_uint8{0})
                                   .Set(MenuCategoryIconRow::kCofferList, kNoList)
                                   .Set(MenuCategoryIconRow::kShopList, kNoList));
            }
            break;
        default:
            break;
    }
    return rows;
}

}  // namespace ZKTest
