// How menus and jobs name an item of the player's inventory: the key a menu keeps per listed line
// (FeItemSlotKey), a reference into the inventory that also walks its lists (FeItemReference), a
// copy of an item's figure record (FeItemData) and the menu context the front-end manager keeps for
// them (FeItemMenuContext). Every answer comes from the installed inventory (FeItemInventory.h),
// the message texts and the local player accessor; a missing inventory, entry or row gives the
// query's neutral value (0, false, -1 for the type, an empty text or an empty FeItemData).
//
// Contract: main thread only. References hold raw pointers into inventory entries: good for the
// frame in which they were built. Queries are O(1) but the list cursor's moves (O(distance)) and
// the arrow and bolt filter (one walk of the ammunition list).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Title/Source/Game/FrontEnd/FeIconTexManager.h"
#include "Title/Source/Game/FrontEnd/Item/ItemFigureRecord.h"

namespace ZKKR {
class ZKAllocator;
}
class FeManager;
struct FeItemValueText;
struct EquipSetEntry;
struct FeStoredEntry;
struct FeSecondaryEntry;

// The item type byte: 0 weapon, 1 shield, 2-5 armour pieces, 6 ammunition, 7 ring, 8 item,
// 9 spell, 10 gesture. Categories: 0 weapons, 1 armour, 2 rings, 3 ammunition, 4 items, 5 spells,
// 6 gestures, 255 none.
zk_uint8 FeItemCategoryOfType(zk_int32 type);
// The order of a type's category in lists (and the armour icon rule): 10, 8, 5, 3, 2, 7, 6, 1, 6,
// 9, 4 for types 0-10; 0 for any other.
zk_int32 FeItemSortRank(zk_int32 type);
// Ids 3250000 and 3251000 stand for each other: 3250000 with a value below 1.1920929e-7 shows as
// 3251000, 3251000 with a value above 0 as 3250000.
zk_int32 FeAlternateItemId(zk_int32 itemId, zk_float32 value);

// The content kinds of listed lines, by the menu that builds them.
namespace FeItemContent {
inline constexpr zk_uint8 kEquipSlot = 1;
inline constexpr zk_uint8 kBoxStored = 2;
inline constexpr zk_uint8 kShopPurchase = 3;
inline constexpr zk_uint8 kRepair = 4;
inline constexpr zk_uint8 kReinforce = 5;
inline constexpr zk_uint8 kAttributeChange = 6;
inline constexpr zk_uint8 kShopSale = 7;
inline constexpr zk_uint8 kEquipPresent = 8;
inline constexpr zk_uint8 kNpcSpells = 9;
inline constexpr zk_uint8 kSpellBook = 10;
inline constexpr zk_uint8 kInventory = 11;
inline constexpr zk_uint8 kBoxCarried = 12;
}  // namespace FeItemContent

// The key of one listed line, passed by value.
struct FeItemSlotKey {
    static constexpr zk_uint16 kNoSlot = 0xFFFF;
    zk_uint8 kind = 0;
    zk_uint16 slot = kNoSlot;
    // Set: the line is greyed.
    zk_uint8 flag = 0;

    // Kind 0, slot 0, no flag.
    void Clear() {
        kind = 0;
        slot = 0;
        flag = 0;
    }
};

// A copy of an item's figure record and whether it holds one. An empty one is all zero.
struct FeItemData {
    ItemFigureRecord figures;
    zk_uint8 valid = 0;

    FeItemData() { std::memset(&figures, 0, sizeof(figures)); }
    explicit FeItemData(const ItemFigureRecord& record) : figures(record), valid(1) {}
    bool IsValid() const { return valid != 0; }

    // The value of a property as display text (FeItemProperty.h): into a buffer of length
    // characters with the given decimals; option bits 0x1 blank fill, 0x2 terminate, 0x4 clear the
    // buffer first, 0x8 grade and special texts, 0x100 float output for the float ids.
    FeItemValueText FormatValue(zk_wchar* buffer, zk_int32 length, zk_int32 decimals, bool asFloat,
                                zk_int32 id, zk_uint32 options) const;
    // The short form of a property's text (5 characters, options 0x10F; id 0 "/", id 65 a text).
    FeItemValueText ValueText(zk_int32 id) const;

    // The same item rebuilt by the inventory's figure builders: weapon-like figure kinds (3, 4) for
    // another level (infusion kept) or infusion kind (level kept), armour-like (5) for another
    // level; other kinds, and a builder that gives nothing, keep a plain copy. Empty when invalid.
    FeItemData WithLevel(zk_int32 level) const;
    FeItemData WithInfusion(zk_int32 infusion) const;
    // Rebuilt with the current level and infusion.
    FeItemData Refresh() const;
    // The item as a service would leave it, for the menus' preview: repaired (durability at its
    // maximum), reinforced to the level, or changed to the attribute (the infusion kind). Empty
    // when invalid.
    FeItemData ApplyRepair() const;
    FeItemData ApplyReinforce(zk_int32 level) const { return WithLevel(level); }
    FeItemData ApplyAttribute(zk_int32 attribute) const { return WithInfusion(attribute); }
    // The record an equipment slot takes for the item: its type, item and parameter ids, one
    // piece, its level and infusion, the row's maximum durability. Empty when invalid.
    EquipSetEntry ToEquipRecord() const;
};

// The price of a line: (value, count, third); see FeItemReference::GetPrice.
struct FeItemPrice {
    zk_int32 value = 0;
    zk_int32 count = 0;
    zk_int32 third = 0;
};

// The item parameter row's values the menus show, and the inventory's values of the item.
struct FeItemValues {
    zk_int32 sellValue = 0;
    zk_int32 holdingLimit = 0;
    zk_float32 floatValue = 0.0f;
    zk_int32 infusionKind = 0;
};

class FeItemMenuContext;

// A reference to an item of the inventory and the cursor over an inventory list. Valid when the
// context is set and one of the three records is; queries test them in the order stored entry,
// figure record, secondary entry. 72 bytes with 64-bit pointers.
struct FeItemReference {
    static constexpr zk_int32 kFilterCapacity = 128;

    const ItemFigureRecord* figures = nullptr;
    const FeStoredEntry* stored = nullptr;
    const FeSecondaryEntry* secondary = nullptr;
    const FeStoredEntry* storedNode = nullptr;
    // Set: the cursor walks this array of entries instead of a list.
    const FeStoredEntry* const* array = nullptr;
    const FeSecondaryEntry* secondaryNode = nullptr;
    FeItemMenuContext* context = nullptr;
    zk_int32 arrayCount = 0;
    zk_int32 cursorIndex = 0;
    // 1: the cursor does not move.
    zk_uint8 state = 0;

    // ---- Making references
    // The slot's stored entry, else its secondary entry, else none; the context is the current
    // item menu context.
    static FeItemReference FromSlot(const FeItemSlotKey& key);
    // The stored entry of the slot that the cursor never moves from; slot 0xFFFF: no entry and no
    // context.
    static FeItemReference FromStored(FeItemMenuContext* context, zk_uint16 slot);
    // The inventory's four panel slots written into the context's entries; a cursor over them.
    static FeItemReference FromPanelEntries(FeItemMenuContext* context);
    // The n-th equipped item of the category (equipment slot base + n).
    static FeItemReference FromEquipped(FeItemMenuContext* context, zk_int32 category, zk_int32 n);
    // A cursor on the inventory's list of a property code; 610 (arrows) and 620 (bolts) walk the
    // ammunition list (600) filtered into the context's buffer, at most 128 entries.
    // secondary: the list of secondary entries (shop lines) of the code.
    static FeItemReference OpenList(FeItemMenuContext* context, zk_int32 propertyCode,
                                    bool secondary = false);
    // The length of that list (for 610 and 620 the matching entries, at most 128).
    static zk_int32 CountList(FeItemMenuContext* context, zk_int32 propertyCode);

    bool IsValid() const;
    // Moves the cursor to position n of its list or array (see the source for when it stays).
    void MoveTo(zk_int32 n);
    // The slot index of the entry held; 0xFFFF without one.
    zk_uint16 GetSlot() const;

    // ---- Queries
    zk_int32 GetItemType() const;
    zk_uint8 GetCategory() const { return FeItemCategoryOfType(GetItemType()); }
    zk_int32 GetDisplayItemId() const;
    zk_int32 GetIconId() const;
    zk_int32 GetAmountHeld() const;
    zk_int32 GetAmountLimit() const;
    zk_int32 GetLevel() const;
    zk_int32 GetInfusionKind() const;
    // The condition the icon and alternate-id rules use (the stored entry's condition byte, the
    // figure record's condition byte; 0 for a secondary entry).
    zk_uint8 GetConditionByte() const;
    bool HasStateMark() const;
    bool IsDiscardable() const;
    bool IsDroppable() const;
    // Discards or drops the amount (or only tests it); true for an invalid reference.
    bool Discard(zk_int32 amount, bool test) const;
    bool Drop(zk_int32 amount, bool test) const;
    // The figure record of the slot (of the second list for a secondary entry).
    FeItemData Resolve() const;
    // The item's name in its infusion format, then "+level" when the level is not 0.
    ZKTX::ZKWString GetDisplayName(ZKKR::ZKAllocator* heap = nullptr) const;
    // Message categories 10 and 9 with the fallback to the id's tens; empty when invalid.
    ZKTX::ZKWString GetDetailedDescription(ZKKR::ZKAllocator* heap = nullptr) const;
    ZKTX::ZKWString GetShortDescription(ZKKR::ZKAllocator* heap = nullptr) const;
    // The item's name; text 80030101 of category 0 when invalid.
    ZKTX::ZKWString GetReferenceName(ZKKR::ZKAllocator* heap = nullptr) const;
    // 1, or the amount held when the item's property record is "counted" (bit 2).
    zk_int32 GetShownCount() const;
    // (6, icon id); id 0 (no icon) for icon id 0.
    FeIconKey GetIconKey() const;
    // Properties 51-54 of weapon-like figure kinds, 17-20 of armour-like ones; zeros otherwise.
    void GetRequirements(zk_uint16 (&values)[4]) const;
    // The sound number played when the item is equipped.
    zk_int32 GetEquipSound() const;
    // Bits 1 and 2 of the item's property record flags (0 without a record).
    zk_uint8 GetItemFlags() const;
    FeItemValues GetItemValues() const;
    // Owner kinds 0, 1 and 2 (stored and figure records only for 2).
    bool IsOwnerKind(zk_int32 kind) const;
    bool IsConditionZero() const;
    bool MeetsRequirements() const;
    // Puts the stored entry into the equipment slot (only without a secondary entry); whether it
    // asked.
    bool Equip(zk_int32 equipSlot) const;

    // ---- Property values (FeItemProperty.h)
    zk_uint32 GetValueU(zk_int32 id) const;
    zk_int32 GetValueI(zk_int32 id) const;
    zk_float32 GetValueF(zk_int32 id) const;
};

// ---- Operations on slot keys (each resolves the key first)
// (value, count, third) by content kind; see the source.
FeItemPrice FeItemGetPrice(const FeItemSlotKey& key);
// True when the line is greyed and cannot be chosen.
bool FeItemIsLineGreyed(const FeItemSlotKey& key);
// The amount column of a line (empty for kinds that show none).
ZKTX::ZKWString FeItemAmountText(const FeItemSlotKey& key, ZKKR::ZKAllocator* heap = nullptr);
// The slot key (kind 1) of the entry in the equipment slot; slot 0xFFFF when none.
FeItemSlotKey FeItemEquipmentSlotKey(zk_int32 equipSlot);
// Empties the equipment slot when an entry is there.
void FeItemUnequipSlot(zk_int32 equipSlot);
// Empties slot base + n of the category when an item is there.
void FeItemUnequip(zk_int32 category, zk_int32 n);
zk_int32 FeItemCategoryCount(zk_int32 category);
bool FeItemIsUsePending();
void FeItemClearPendingUse();
// Hands the key to the icon texture manager; false without one (or for a key it refuses).
bool FeItemRegisterIcon(const FeIconKey& key, zk_uint16 ownerBits);

// The equipment slot base of a category: 0, 6, 10, 14, 18, 28, 42; -1 for none.
zk_int32 FeItemEquipSlotBase(zk_int32 category);

// The front-end manager's item menu state: the per-category counts, the panel's four entries,
// the arrow and bolt buffer, the grade texts and five cursor fields. No virtual operations.
class FeItemMenuContext {
public:
    static constexpr zk_int32 kPanelEntries = 4;
    static constexpr zk_int32 kGradeTexts = 6;

    FeItemMenuContext(ZKKR::ZKAllocator* allocator, FeManager* owner);
    ~FeItemMenuContext();
    FeItemMenuContext(const FeItemMenuContext&) = delete;
    FeItemMenuContext& operator=(const FeItemMenuContext&) = delete;

    // Resizes the count array to the inventory's categories (zeroed), loads the grade texts
    // (category 7, ids 2210110 + 10 n, and 2210100) and sets the cursor fields to -1.
    void Setup();

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    FeManager* GetOwner() const { return m_owner; }
    zk_int32 GetCategoryCountSize() const { return m_countSize; }
    zk_uint16* GetCategoryCounts() const { return m_counts; }
    const zk_wchar* GetGradeText(zk_int32 index) const;
    const zk_wchar* GetNoGradeText() const;
    zk_int32 GetCursor(zk_int32 n) const { return n >= 0 && n < 5 ? m_cursors[n] : -1; }
    void SetCursor(zk_int32 n, zk_int32 value) {
        if (n >= 0 && n < 5) m_cursors[n] = value;
    }

    const FeStoredEntry* m_panel[kPanelEntries] = {};
    const FeStoredEntry* m_filter[FeItemReference::kFilterCapacity] = {};

private:
    ZKKR::ZKAllocator* m_allocator;
    FeManager* m_owner;
    zk_uint16* m_counts = nullptr;
    zk_int32 m_countSize = 0;
    // On the system heap (assignments keep a string's heap).
    ZKTX::ZKWString m_grades[kGradeTexts] = {u"", u"", u"", u"", u"", u""};
    ZKTX::ZKWString m_noGrade{u""};
    zk_int32 m_cursors[5] = {-1, -1, -1, -1, -1};
};

// The context that FromSlot and the lists use; null until one is installed (the front-end
// manager installs its own).
FeItemMenuContext* GetFeItemMenuContext();
void SetFeItemMenuContext(FeItemMenuContext* context);
