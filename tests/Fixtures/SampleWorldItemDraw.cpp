#include "Fixtures/SampleWorldItemDraw.h"

#include <algorithm>

#include "Title/Source/Game/Item2/Item2ParamContainer.h"

namespace ZKTest {

namespace SampleWorldItemDrawDetail {
// The drawn item's type: kind 8 (the bag's item list, property code 700).
constexpr zk_int32 kItemType = 9;
constexpr zk_uint8 kItemKind = 8;
constexpr zk_uint8 kConsumableClass = 8;
constexpr zk_uint16 kMaxCount = 99;
// Bit 3: the inventory keeps the item (one without it is never added).
constexpr zk_uint8 kKeptFlag = 1u << 3;
constexpr zk_uint32 kItemListCode = 700;
constexpr zk_uint8 kBagList = 0;
constexpr zk_uint8 kNoList = 255;
// The lot row: mode at 0, rolls at 1, slot 0's quantity at 4, guaranteed flag at 34, item id at
// 44 and chance at 84, 124 bytes in all.
constexpr zk_uint8 kTakeAll = 3;
constexpr zk_size_t kLotRowSize = 124;

ChrParamRow Row(zk_uint32 id, zk_size_t rowSize) {
    return ChrParamRow(id, static_cast<zk_uint32>(std::max<zk_size_t>(rowSize, 16)));
}
}  // namespace SampleWorldItemDrawDetail

std::vector<ChrParamRow> SampleItemDrawRows(zk_int32 table, zk_size_t rowSize) {
    using namespace SampleWorldItemDrawDetail;
    using T = Item2ParamContainer;
    switch (table) {
        case T::kItemParam:
            return {Row(static_cast<zk_uint32>(kSampleDrawnItemId), rowSize)
                        .Set(ItemParamRow::kItemClass, kConsumableClass)
                        .Set(ItemParamRow::kItemTypeId, kItemType)
                        .Set(ItemParamRow::kItemUsageId, kItemType)
                        .Set(ItemParamRow::kMaxCount, kMaxCount)
                        .Set(ItemParamRow::kFlags, kKeptFlag)};
        case T::kItemTypeParam:
            return {Row(static_cast<zk_uint32>(kItemType), rowSize).Set(ItemTypeParamRow::kKind, kItemKind)};
        case T::kMenuCategoryIconParam:
            return {Row(kItemListCode, rowSize)
                        .Set(MenuCategoryIconRow::kBagList, kBagList)
                        .Set(MenuCategoryIconRow::kCofferList, kNoList)};
        case T::kItemLotParam2Other:
            return {Row(static_cast<zk_uint32>(kSampleItemLotId), std::max(rowSize, kLotRowSize))
                        .U8(0, kTakeAll)
                        .U8(1, 1)
                        .U8(4, 1)
                        .U8(34, 1)
                        .I32(44, kSampleDrawnItemId)
                        .F32(84, 100.0f)};
        default:
            return {};
    }
}

}  // namespace ZKTest
