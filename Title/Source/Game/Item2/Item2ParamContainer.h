// Item2ParamContainer: the ten parameter tables that describe items, the item sets characters,
// places and server events hand out, the flask and the shops. Each is a counted use of a
// parameter-file resource on the "Regulation" heap; a table whose rows are shorter than the
// furthest byte the inventory reads from them (a truncated or foreign file) is refused whole with a
// log line and answers as if it were not loaded, so every row handed out may be read below its
// table's row size. Views are O(1); row look-ups one binary search.
//
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ParamTable.h"
#include "Title/Source/Game/World/Data/CheckedParamTable.h"
#include "Title/Source/Game/World/Data/ParamRowField.h"

class AppResourceManagerBase;

// The fields the inventory reads, little-endian at these offsets of the rows.
namespace ItemParamRow {
inline constexpr ParamRowField<zk_int32> kSortKey{0};
inline constexpr ParamRowField<zk_int32> kWeaponParamId{20};
inline constexpr ParamRowField<zk_int32> kArmorParamId{24};
inline constexpr ParamRowField<zk_int32> kArrowParamId{28};
inline constexpr ParamRowField<zk_int32> kRingParamId{32};
inline constexpr ParamRowField<zk_int32> kSpellParamId{36};
inline constexpr ParamRowField<zk_int32> kGestureParamId{40};
inline constexpr ParamRowField<zk_int32> kBasePrice{48};
inline constexpr ParamRowField<zk_float32> kDetailValue{60};
inline constexpr ParamRowField<zk_int32> kItemTypeId{64};
inline constexpr ParamRowField<zk_int32> kItemUsageId{68};
inline constexpr ParamRowField<zk_uint16> kMaxCount{74};
inline constexpr ParamRowField<zk_uint8> kItemClass{79};
// Bit 0: the weapon may fire the ammunition in its hand; bit 1: the hand-weapon condition holds.
inline constexpr ParamRowField<zk_uint8> kWeaponUseFlags{80};
inline constexpr ParamRowField<zk_uint8> kCollectionGroup{81};
inline constexpr ParamRowField<zk_uint8> kFlags{82};
}  // namespace ItemParamRow
namespace ItemTypeParamRow {
inline constexpr ParamRowField<zk_uint8> kKind{24};
// For ammunition: 0 or 1, the hand position whose weapon fires it.
inline constexpr ParamRowField<zk_uint8> kAmmunitionHand{25};
// Bit 1: entries of the type may move between the bag and the warehouse.
inline constexpr ParamRowField<zk_uint8> kMoveFlags{27};
}
namespace ItemUsageParamRow {
// The event flag that must be on for a use (-1: none).
inline constexpr ParamRowField<zk_int32> kEventFlag{0};
// Bits 0-2: usable at criminal class 0, 1 and 2.
inline constexpr ParamRowField<zk_uint8> kCriminalFlags{4};
inline constexpr ParamRowField<zk_uint8> kUseFlags{5};
inline constexpr ParamRowField<zk_uint8> kDetailFlags{6};
// The usage condition number (0: the general check).
inline constexpr ParamRowField<zk_uint8> kCondition{7};
}
namespace CordialFlaskMaxReinforceRow {
inline constexpr ParamRowField<zk_uint8> kMinLevel{0};
inline constexpr ParamRowField<zk_uint8> kMaxLevel{1};
}
namespace CordialFlaskLvDataRow {
inline constexpr ParamRowField<zk_int32> kEffect{0};
inline constexpr ParamRowField<zk_uint8> kMaxCharges{4};
}
namespace MenuCategoryIconRow {
inline constexpr ParamRowField<zk_uint8> kBagList{0};
inline constexpr ParamRowField<zk_uint8> kCofferList{1};
inline constexpr ParamRowField<zk_uint8> kShopList{3};
}
namespace ShopLineupRow {
inline constexpr ParamRowField<zk_int32> kItemId{0};
inline constexpr ParamRowField<zk_int32> kAppearanceFlag{8};
inline constexpr ParamRowField<zk_int32> kHidingFlag{12};
inline constexpr ParamRowField<zk_int32> kHidingItemId{20};
inline constexpr ParamRowField<zk_float32> kPriceRate{28};
// Negative: unlimited.
inline constexpr ParamRowField<zk_uint8> kStock{32};
}

class Item2ParamContainer {
public:
    enum Table : zk_int32 {
        kItemParam,
        kItemTypeParam,
        kItemUsageParam,
        kItemLotParam2Chr,
        kItemLotParam2Other,
        kItemLotParam2SvrEvent,
        kCordialFlaskMaxReinforceParam,
        kCordialFlaskLvDataParam,
        kMenuCategoryIconParam,
        kShopLineupParam,
        kTableCount
    };
    static constexpr zk_int32 kRegulationHeapId = 28;

    // The resource path of a table ("param:/<name>.param"); null outside the ten.
    static const zk_wchar* GetTablePath(zk_int32 table);
    // The bytes each row of the table must own (the end of the furthest field read from it).
    static zk_size_t GetRowSize(zk_int32 table);

    Item2ParamContainer();
    virtual ~Item2ParamContainer();
    Item2ParamContainer(const Item2ParamContainer&) = delete;
    Item2ParamContainer& operator=(const Item2ParamContainer&) = delete;

    // Finds or creates each table's resource object in table order, on the allocator of heap 28
    // with flags 0, and holds it. Without a resource manager nothing is held.
    void LoadTables(AppResourceManagerBase* resources);
    // Lets the ten tables go in table order.
    void ReleaseTables();

    // The accepted table, or the view without data while it is not loaded (or was refused).
    ParamTable GetItemParam() const { return m_tables[kItemParam].View(); }
    ParamTable GetItemTypeParam() const { return m_tables[kItemTypeParam].View(); }
    ParamTable GetItemUsageParam() const { return m_tables[kItemUsageParam].View(); }
    ParamTable GetCordialFlaskMaxReinforceParam() const { return m_tables[kCordialFlaskMaxReinforceParam].View(); }
    ParamTable GetCordialFlaskLvDataParam() const { return m_tables[kCordialFlaskLvDataParam].View(); }
    ParamTable GetMenuCategoryIconParam() const { return m_tables[kMenuCategoryIconParam].View(); }
    ParamTable GetShopLineupParam() const { return m_tables[kShopLineupParam].View(); }
    const CheckedParamTable& GetTable(Table table) const { return m_tables[table]; }
    // A stamp of the table's bytes, new whenever they may have changed (a load, an unload, another
    // file held; 0 without a file), so a reader that keeps rows knows when they are gone.
    zk_uint64 GetTableStamp(Table table) const;

    // The row of the id, or null.
    const void* FindItemLotOtherRow(zk_int32 id) const;
    const void* FindItemLotSvrEventRow(zk_int32 id) const;

    // How many tables are held and how many of those loaded and were accepted.
    ResourceLoadCount GetTableCount() const { return CheckedParamTable::Count(m_tables, kTableCount); }

private:
    CheckedParamTable m_tables[kTableCount];
};
