// ItemInventory2ShopList: the wares of the shop being visited and the purchase table. Up to 64
// lines (record indexes 4096-4159) are taken from a fixed ring and sorted into six shop line lists
// by byte 3 of their kind's MenuCategoryIconParam row; their stock is the lineup row's less what
// was bought on earlier visits. The purchase table (500 pairs of lineup id and pieces bought,
// ascending and unique, then the pair count, 4004 bytes saved whole) outlives the visits. The
// count takes 16 bits (its byte and the spare byte after it): one byte cannot count 500 pairs. Loading a lineup is one pass
// over the rows between its two ids; a purchase is one halving search and at most one move of the
// table's tail. Nothing allocates after construction. Main thread only.
#pragma once

#include "Title/Source/Game/Item2/ItemDetailRecord.h"
#include "Title/Source/Game/Item2/List/ItemInventory2EachList.h"
#include "Title/Source/Game/Item2/List/ItemInventory2ListBase.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKIO {
class ZKInputStream;
}

// What decides whether a lineup row is shown: the game's event flags and the held items. The
// base answers from the event system and holds nothing, until the inventory names itself.
class ShopLineupConditions {
public:
    virtual ~ShopLineupConditions() = default;
    virtual bool IsEventFlagSet(zk_int32 flagId) const;
    virtual bool HoldsItem(zk_int32) const { return false; }
};

enum class ShopPurchaseLoad : zk_int32 {
    kLoaded,
    // Fewer or more bytes than the table: the table was emptied.
    kWrongSize,
    // More than 500 pairs, ids out of order or repeated, or pieces outside 0-127: emptied.
    kInvalid,
};

class ItemInventory2ShopList : public ItemInventory2ListBase {
public:
    static constexpr zk_int32 kLineCount = 64;
    static constexpr zk_int32 kShopListCount = 6;
    static constexpr zk_int32 kFirstRecordIndex = 4096;
    static constexpr zk_int32 kPurchaseCapacity = 500;
    static constexpr zk_int32 kPurchasePairSize = 8;
    static constexpr zk_int32 kPurchaseCountOffset = kPurchaseCapacity * kPurchasePairSize;
    static constexpr zk_int32 kPurchaseTableSize = kPurchaseCountOffset + 4;
    static constexpr zk_int32 kMaxPiecesBought = 127;
    static constexpr zk_uint8 kNoShopList = 255;

    ItemInventory2ShopList(ZKKR::ZKAllocator* allocator, ItemParamCursor* cursor);
    ~ItemInventory2ShopList() override;

    zk_int32 CountListEntries(zk_int32 propertyIndex) override;
    bool OwnsRecordIndex(zk_int32 recordIndex) const override {
        return recordIndex >= kFirstRecordIndex && recordIndex < kFirstRecordIndex + kLineCount;
    }

    // Not owned; null restores the base answers.
    void SetConditions(const ShopLineupConditions* conditions);
    bool LoadShopLineup(zk_int32 firstId, zk_int32 lastId);
    bool ResetShop();
    // By property index (the item property table's row): the line list of a shop code.
    ShopLine* GetFirstShopLine(zk_int32 propertyIndex);
    // Null outside 4096-4159; a line whose stored index differs is a broken invariant.
    ShopLine* GetLine(zk_int32 recordIndex);
    // The line's figures as it would be bought: a weapon, armour or ring at its maximum
    // durability, a spell with its maximum uses; null for an index that is no line in use.
    ItemDetailRecord* BuildItemDetail(zk_int32 recordIndex) override;
    const ShopLineList& GetShopLineList(zk_int32 list) const { return m_lists[list]; }
    // Whether n pieces fit the line's stock; a fitting purchase of a limited line is recorded.
    bool RecordPurchase(ShopLine* line, zk_int32 pieces);
    bool ClearPurchases();

    // The 4004 bytes as saved.
    const zk_uint8* GetPurchaseTable() const { return m_purchases; }
    // The saved table, checked before it is taken: a table that breaks its rules is emptied.
    ShopPurchaseLoad LoadPurchases(const zk_uint8* bytes, zk_size_t size);
    // The table's 4004 bytes from the stream, checked as above (a stream that ends before them
    // empties the table: kWrongSize).
    ShopPurchaseLoad ReadPurchases(ZKIO::ZKInputStream& stream);
    zk_int32 GetPurchaseCount() const;
    // Pieces bought of the lineup row (0 when none).
    zk_int32 GetPiecesBought(zk_int32 shopLineupId) const;

private:
    // The pair of the id (true), or where it would be inserted (false).
    bool FindPurchase(zk_int32 shopLineupId, zk_int32& position) const;
    zk_int32 PurchaseIdAt(zk_int32 position) const;
    // The shop line list of the code's MenuCategoryIconParam row, or null.
    ShopLineList* ListOfCode(zk_int32 code);
    void AddLineup(zk_int32 shopLineupId);
    bool AddShopLine(ShopLine* line, zk_int32 shopLineupId, zk_int32 kind);
    ShopLine* TakeLine();
    void ReleaseLine(ShopLine* line);

    ZKKR::ZKAllocator* m_allocator;
    const ShopLineupConditions* m_conditions;
    zk_uint8 m_purchases[kPurchaseTableSize] = {};
    ShopLine m_lines[kLineCount];
    ShopLine* m_freeFirst = nullptr;
    ShopLineList m_lists[kShopListCount];
    ItemDetailRecord m_detail{};
};
