// The inventory's entries and the base of its per-kind lists. An entry is one held item: a record
// in a container's pool, linked into one list and mirrored by a 16-byte saved record. The base
// links entries in acquisition order, counts them, writes their saved records, finds them by item
// id and search mode, and counts pieces. Lists never allocate; every operation that needs an
// item's rows re-selects the item in the shared cursor, which caches the last id. Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class ItemParamCursor;

struct InventoryEntry {
    static constexpr zk_uint8 kStackable = 1u << 0;
    static constexpr zk_uint8 kEquipped = 1u << 1;
    static constexpr zk_uint8 kWarehouse = 1u << 2;
    static constexpr zk_int32 kKindBytes = 8;

    InventoryEntry* previous = nullptr;
    InventoryEntry* next = nullptr;
    zk_uint8 origin = 0;
    zk_int32 itemId = 0;
    zk_int32 sortKey = 0;
    // Given by the container once; kept when the entry is cleared.
    zk_int16 recordIndex = 0;
    zk_uint8 itemClass = 0;
    zk_uint8 flags = 0;
    // Laid out by the lists: equipment durability (float, 0), gauge (4), upgrade byte (5), attribute
    // byte (6); normal quantity (u16, 0), usability (2), type flags or flask charges (3), flask
    // levels (4, 5); spell uses left (0), slot cost (1).
    zk_uint8 kind[kKindBytes] = {};

    zk_uint16 GetQuantity() const;
    void SetQuantity(zk_uint16 quantity);
    zk_float32 GetDurability() const;
    void SetDurability(zk_float32 durability);
    zk_uint8& Gauge() { return kind[4]; }
    zk_uint8& UpgradeByte() { return kind[5]; }
    zk_uint8& AttributeByte() { return kind[6]; }
    zk_uint8& Usability() { return kind[2]; }
    zk_uint8& TypeFlags() { return kind[3]; }
    zk_uint8& FlaskCharges() { return kind[3]; }
    zk_uint8& FlaskLevel(zk_int32 property) { return kind[4 + (property & 1)]; }
    zk_uint8& UsesLeft() { return kind[0]; }
    zk_uint8& SlotCost() { return kind[1]; }
    // One piece, or the quantity for item classes 6, 8 and 10.
    zk_int32 GetPieces() const;
};

// The request that adds pieces of an item (16 bytes as the inventory manager builds it).
struct ItemAddRequest {
    zk_uint8 origin = 0;
    zk_int32 itemId = 0;
    zk_float32 durability = 0.0f;
    // Reduced by every entry that takes pieces.
    zk_int16 count = 0;
    zk_uint8 upgradeLevel = 0;
    zk_uint8 customAttribute = 0;
};

struct ItemSearchRequest {
    zk_int32 itemId = 0;
    // 0 any, 1 equipped first, 2 a stack with room (equipped first), 3 unequipped first.
    zk_uint8 mode = 0;
    // Read by the containers: bit 0 unequipped entries, bit 1 equipped ones, bit 2 the warehouse.
    zk_uint8 scope = 0;
    // Not 0: only entries of origin 1.
    zk_uint8 originFilter = 0;
};

// A container's saved records (16 bytes each) from its first record on.
struct ItemRecordArray {
    static constexpr zk_int32 kRecordSize = 16;
    zk_uint8* data = nullptr;
    zk_int32 count = 0;
};

struct ItemListResult {
    InventoryEntry* entry = nullptr;
    bool warehouse = false;
};

class ItemInventory2EachList {
public:
    // The record index spaces: the bag, the coffer, the shop's lines.
    static constexpr zk_int32 kCofferFirstRecord = 3840;
    static constexpr zk_int32 kShopFirstRecord = 4096;

    ItemInventory2EachList() = default;
    virtual ~ItemInventory2EachList() = default;
    ItemInventory2EachList(const ItemInventory2EachList&) = delete;
    ItemInventory2EachList& operator=(const ItemInventory2EachList&) = delete;

    virtual bool Initialize(ItemParamCursor* cursor, ItemRecordArray records, InventoryEntry** slots,
                            zk_uint16 propertyCode, zk_uint8 slotCount, zk_uint8 quantityMode);
    virtual void Adopt(InventoryEntry* entry, const InventoryEntry* source, zk_int16& count);
    virtual ItemListResult Restore(InventoryEntry* entry, const zk_uint8* record);
    virtual ItemListResult Add(InventoryEntry* entry, ItemAddRequest& request);
    virtual void Merge(InventoryEntry*, ItemAddRequest&) {}
    virtual void SetDurability(InventoryEntry*, zk_float32) {}
    virtual void SetReinforceLevel(InventoryEntry*, zk_uint8) {}
    virtual void SetCustomAttribute(InventoryEntry*, zk_uint8) {}
    virtual bool IsFlask(zk_int32) const { return false; }
    virtual void ClearFlaskEntry() {}
    virtual void OnAdopt(InventoryEntry*) {}

    // Whether any entry matched; the chosen entry (or none) into out when given.
    bool Find(InventoryEntry** out, const ItemSearchRequest& request);
    void CountInList(zk_int32& total, zk_int32& entries, zk_int32 itemId) const;
    void CountInSlots(zk_int32& total, zk_int32& entries, zk_int32 itemId) const;
    void UnlinkFirst(const InventoryEntry* entry);
    void UnlinkLast(const InventoryEntry* entry);
    void AdoptEntry(InventoryEntry* entry);
    // Quantity = min(quantity + count, maximum count); the count drops by the pieces taken.
    void AddPieces(InventoryEntry* entry, zk_int16& count);

    zk_int32 GetCount() const { return m_count; }
    InventoryEntry* GetFirst() const { return m_first; }
    InventoryEntry* GetLast() const { return m_last; }
    zk_uint16 GetPropertyCode() const { return m_propertyCode; }
    zk_uint8 GetQuantityMode() const { return m_quantityMode; }
    ItemParamCursor* GetCursor() const { return m_cursor; }
    bool IsInSlots(const InventoryEntry* entry) const;

    // The entry's saved record; null when its index lies outside the record array.
    zk_uint8* RecordOf(const InventoryEntry* entry) const;
    void ClearRecord(const InventoryEntry* entry) const;
    void WriteQuantity(const InventoryEntry* entry) const;
    void WriteEquipState(const InventoryEntry* entry) const;
    void WriteUses(const InventoryEntry* entry) const;

protected:
    // The containers unlink entries themselves (UnlinkFirst, UnlinkLast, then the neighbours) and
    // count one entry less only when it held an item, so the unlink operations leave the count
    // alone and the containers' base drops it here. Never below 0.
    friend class ItemInventory2ListBase;
    void DropCount() {
        if (m_count > 0) --m_count;
    }

    // The selected item's maximum count (0 without a row).
    zk_uint16 MaxCount(zk_int32 itemId) const;
    void Append(InventoryEntry* entry);
    // Item id, origin and the warehouse bit into the record.
    void WriteHeader(const InventoryEntry* entry) const;

    ItemParamCursor* m_cursor = nullptr;
    InventoryEntry** m_slots = nullptr;
    ItemRecordArray m_records;
    zk_uint16 m_propertyCode = 0;
    zk_uint16 m_count = 0;
    zk_uint8 m_slotCount = 0;
    zk_uint8 m_quantityMode = 1;
    InventoryEntry* m_first = nullptr;
    InventoryEntry* m_last = nullptr;
};

// One line of the shop with its 14-byte entry record.
struct ShopLine {
    ShopLine* previous = nullptr;
    ShopLine* next = nullptr;
    zk_int32 shopLineupId = 0;
    zk_int32 itemId = 0;
    zk_int32 sortKey = 0;
    zk_int32 price = 0;
    // Given by the shop once; kept when the line is cleared.
    zk_int16 recordIndex = 0;
    zk_uint8 itemClass = 0;
    // The shop's stock of the line (signed: negative for unlimited).
    zk_uint8 value = 0;
    zk_uint8 record[14] = {};

    zk_int8 GetStock() const { return static_cast<zk_int8>(value); }
};

// The shop's lines, in the order they were appended.
class ShopLineList {
public:
    void Initialize(ItemParamCursor* cursor);
    // Fills the line from the ShopLineupParam row of the id and its item's row, then appends it.
    void AppendLine(ShopLine* line, zk_int32 shopLineupId, zk_uint8 value);
    // floor(base price × rate), saturated to the 32-bit range (0 for a NaN).
    static zk_int32 Price(zk_int32 basePrice, zk_float32 rate);
    zk_int32 GetCount() const { return m_count; }
    ShopLine* GetFirst() const { return m_first; }
    ShopLine* GetLast() const { return m_last; }

private:
    ItemParamCursor* m_cursor = nullptr;
    ShopLine* m_first = nullptr;
    ShopLine* m_last = nullptr;
    zk_uint16 m_count = 0;
};
