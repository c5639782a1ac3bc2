/*
 * Binds a fixed list of paths and minimum row sizes to an array of checked tables, both indexed by
 * the Table enum. The constructor gives each table its name and row size before any file can be
 * held, LoadTables then attaches the files, and the finders and the stamp read whatever is held at
 * that moment. Rows found earlier must not be used after ReleaseTables or destruction.
 */
#include "Title/Source/Game/Item2/Item2ParamContainer.h"

#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"

namespace Item2ParamContainerDetail {

// One entry per Table value, in the enum's order: the index alone links an entry to its table, so
// a new table needs the same place in both. A rowSize of 28, for example, comes from a one-byte
// field at offset 27.
struct TableInfo {
    const char* name;
    const zk_wchar* path;
    zk_size_t rowSize;
};

// Row sizes: the ends of the furthest fields read. The item lots are handed to their readers
// whole (map objects and events bound their own reads), so only a sound image is required.
constexpr TableInfo kTables[Item2ParamContainer::kTableCount] = {
    {"ItemParam", u"param:/ItemParam.param", ItemParamRow::kFlags.End()},
    {"ItemTypeParam", u"param:/ItemTypeParam.param", ItemTypeParamRow::kMoveFlags.End()},
    {"ItemUsageParam", u"param:/ItemUsageParam.param", ItemUsageParamRow::kCondition.End()},
    {"ItemLotParam2_Chr", u"param:/ItemLotParam2_Chr.param", 0},
    {"ItemLotParam2_Other", u"param:/ItemLotParam2_Other.param", 0},
    {"ItemLotParam2_SvrEvent", u"param:/ItemLotParam2_SvrEvent.param", 0},
    {"CordialFlaskMaxReinforceParam", u"param:/CordialFlaskMaxReinforceParam.param",
     CordialFlaskMaxReinforceRow::kMaxLevel.End()},
    {"CordialFlaskLvDataParam", u"param:/CordialFlaskLvDataParam.param", CordialFlaskLvDataRow::kMaxCharges.End()},
    {"MenuCategoryIconParam", u"param:/MenuCategoryIconParam.param", MenuCategoryIconRow::kShopList.End()},
    {"ShopLineupParam", u"param:/ShopLineupParam.param", ShopLineupRow::kStock.End()},
};

}  // namespace Item2ParamContainerDetail

const zk_wchar* Item2ParamContainer::GetTablePath(zk_int32 table) {
    return table >= 0 && table < kTableCount ? Item2ParamContainerDetail::kTables[table].path : nullptr;
}

zk_size_t Item2ParamContainer::GetRowSize(zk_int32 table) {
    return table >= 0 && table < kTableCount ? Item2ParamContainerDetail::kTables[table].rowSize : 0;
}

Item2ParamContainer::Item2ParamContainer() {
    for (zk_int32 i = 0; i < kTableCount; ++i) {
        const Item2ParamContainerDetail::TableInfo& info = Item2ParamContainerDetail::kTables[i];
        m_tables[i].Describe("Item2ParamContainer", info.name, info.rowSize);
    }
}

// Releases in reverse table order, unlike ReleaseTables. It also runs over tables that were never
// loaded or were already let go, so Release has to accept an empty table.
Item2ParamContainer::~Item2ParamContainer() {
    for (zk_int32 i = kTableCount; i-- > 0;) m_tables[i].Release();
}

// A null manager returns before anything is touched, so tables already held stay held.
void Item2ParamContainer::LoadTables(AppResourceManagerBase* resources) {
    if (resources == nullptr) return;
    ZKKR::ZKAllocator* heap = GetHeapAllocator(kRegulationHeapId);
    for (zk_int32 i = 0; i < kTableCount; ++i)
        m_tables[i].Hold(resources->GetParamFileResourceObject(Item2ParamContainerDetail::kTables[i].path, heap, 0));
}

void Item2ParamContainer::ReleaseTables() {
    for (CheckedParamTable& table : m_tables) table.Release();
}

// The table is used as an index without a range check, so kTableCount must not be passed.
zk_uint64 Item2ParamContainer::GetTableStamp(Table table) const {
    const ParamFileResourceObject* file = m_tables[table].GetResource();
    return file != nullptr ? file->GetGeneration() : 0;
}

// Lot tables are described with row size 0, so a row found here carries no promise about its
// length and the caller must bound its reads. Ids are looked up unsigned: -1 searches for
// 4294967295.
const void* Item2ParamContainer::FindItemLotOtherRow(zk_int32 id) const {
    return m_tables[kItemLotParam2Other].FindRow(static_cast<zk_uint32>(id));
}

const void* Item2ParamContainer::FindItemLotSvrEventRow(zk_int32 id) const {
    return m_tables[kItemLotParam2SvrEvent].FindRow(static_cast<zk_uint32>(id));
}
